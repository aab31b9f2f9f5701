#include "fonts/font_factory.h"

namespace Core {

// Each font class of this library enters its constructor here, beside the others.
const FontMakers& EngineFontMakers() {
    static const FontMakers makers = [] {
        FontMakers table;
        return table;
    }();
    return makers;
}

}  // namespace Core
