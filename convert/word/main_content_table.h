#pragma once

#include <memory>
#include <vector>

#include "convert/word/extracted_object.h"
#include "geometry/rectangle.h"

namespace Converter::WordConverter {

// The flowing text of a page as rows of cells of objects. For now the cell, which the
// paragraph writers gather objects into.
class MainContentTable {
public:
    class Cell {
    public:
        void AddObject(std::shared_ptr<ExtractedObject> object);
        // The first object's box united with the others'; kept when there is no object.
        void UpdateBox();
        size_t ObjectCount() const { return objects_.size(); }
        const std::shared_ptr<ExtractedObject>& GetObject(size_t index) const {
            return objects_.at(index);
        }
        // The object's left edge from the cell's, the cell's right edge from the object's.
        float LeftIndent(size_t index) const;
        float RightIndent(size_t index) const;
        float Width() const;
        void SetVerticalExtent(float top, float bottom);
        // By top, then by left.
        void SortObjects();
        Math::Rectangle& Box() { return box_; }
        const Math::Rectangle& Box() const { return box_; }

    private:
        std::vector<std::shared_ptr<ExtractedObject>> objects_;
        Math::Rectangle box_{0.0f, 0.0f, 0.0f, 0.0f};
    };
};

}  // namespace Converter::WordConverter
