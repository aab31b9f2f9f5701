#include "convert/word/main_content_table.h"

#include <algorithm>
#include <cmath>

namespace Converter::WordConverter {

void MainContentTable::Cell::AddObject(std::shared_ptr<ExtractedObject> object) {
    objects_.push_back(std::move(object));
}

void MainContentTable::Cell::UpdateBox() {
    if (objects_.empty())
        return;
    box_ = objects_.front()->GetBoundingBox();
    for (size_t i = 1; i < objects_.size(); ++i)
        box_.Unite(objects_[i]->GetBoundingBox());
}

float MainContentTable::Cell::LeftIndent(size_t index) const {
    return GetObject(index)->GetBoundingBox().left - box_.left;
}

float MainContentTable::Cell::RightIndent(size_t index) const {
    return box_.right - GetObject(index)->GetBoundingBox().right;
}

float MainContentTable::Cell::Width() const {
    return std::fabs(box_.right - box_.left);
}

void MainContentTable::Cell::SetVerticalExtent(float top, float bottom) {
    box_.top = top;
    box_.bottom = bottom;
}

void MainContentTable::Cell::SortObjects() {
    std::stable_sort(objects_.begin(), objects_.end(), [](const auto& a, const auto& b) {
        const Math::Rectangle boxA = a->GetBoundingBox();
        const Math::Rectangle boxB = b->GetBoundingBox();
        if (boxA.top != boxB.top)
            return boxA.top < boxB.top;
        return boxA.left < boxB.left;
    });
}

}  // namespace Converter::WordConverter
