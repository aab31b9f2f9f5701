/*
 * Looks up a family's faces by style index, a null slot being a missing face: HasStyle tests one
 * slot after a range check, GetFirstStyle scans upward from 0.
 */
#include "engine/page/resources/font_family.h"

#include <stdexcept>

namespace Core {

bool FontFamily::HasStyle(int32_t style) const {
    if (style < 0 || style >= static_cast<int32_t>(styles_.size()))
        throw std::logic_error("Wrong FontFamily style");
    return styles_[static_cast<size_t>(style)] != nullptr;
}

int32_t FontFamily::GetFirstStyle() const {
    for (size_t style = 0; style < styles_.size(); ++style) {
        if (styles_[style] != nullptr)
            return static_cast<int32_t>(style);
    }
    throw std::logic_error("Bad FontFamily");
}

}  // namespace Core
