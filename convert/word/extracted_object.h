#pragma once

#include "convert/preprocessing/table_object.h"
#include "convert/preprocessing/text_object.h"
#include "geometry/rectangle.h"

namespace Converter::WordConverter {

// A page object of the Word conversion. For now only what the paragraph and table writers ask
// of it: the box it takes on the page, in centimetres with y down.
class ExtractedObject {
public:
    virtual ~ExtractedObject() = default;
    virtual Math::Rectangle GetBoundingBox() const = 0;

protected:
    ExtractedObject() = default;
};

// Text of the page: paragraphs of lines of runs in a box.
class TextObject : public ExtractedObject, public Preprocessing::TextObject {
public:
    explicit TextObject(const Preprocessing::TextObjectParams& params)
        : Preprocessing::TextObject(params) {}
    Math::Rectangle GetBoundingBox() const override { return GetBounds(); }
};

// A recognised table of the page: its grid and cells, each cell with its text objects.
class TableObject : public ExtractedObject, public Preprocessing::TableObject<TextObject> {
public:
    explicit TableObject(const Math::Rectangle& bounds)
        : Preprocessing::TableObject<TextObject>(bounds) {}
    Math::Rectangle GetBoundingBox() const override { return rectangle; }
};

}  // namespace Converter::WordConverter
