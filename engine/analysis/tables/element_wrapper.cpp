/*
 * Compares ids alone, so wrappers sharing an id rank as equivalent.
 */
#include "engine/analysis/tables/element_wrapper.h"

namespace Core {

bool LessById(const std::shared_ptr<ElementWrapper>& a, const std::shared_ptr<ElementWrapper>& b) {
    return a->id < b->id;
}

}  // namespace Core
