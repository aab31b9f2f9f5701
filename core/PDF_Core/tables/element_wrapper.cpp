/*
 * Tests whether two boxes overlap and orders wrappers by ascending id.
 */
#include "tables/element_wrapper.h"

#include <cmath>

namespace Core {

bool WrapperBoxesMeet(const Math::Rectangle& a, const Math::Rectangle& b) {
    // A NaN edge in either box counts as not meeting.
    for (const float v : {a.left, a.top, a.right, a.bottom, b.left, b.top, b.right, b.bottom}) {
        if (std::isnan(v))
            return false;
    }
    return a.Intersects(b);
}

bool LessById(const std::shared_ptr<ElementWrapper>& a, const std::shared_ptr<ElementWrapper>& b) {
    return a->id < b->id;
}

}  // namespace Core
