/*
 * Applies the visibility flags before DrawAppearance, so overrides need not test them.
 */
#include "forms/annotation.h"

namespace Core {

void Annotation::Draw(DrawContext& context, bool force) {
    if (!force && (flags_ & (kHidden | kNoView)) != 0) {
        return;
    }
    DrawAppearance(context);
}

}  // namespace Core
