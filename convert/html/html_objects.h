#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "convert/preprocessing/table_object.h"
#include "convert/preprocessing/text_object.h"

namespace Converter::HtmlConverter {

class StyleManager;

// What a page of the HTML conversion is made of, each an absolutely positioned element of the
// page file, in inches from the page's upper left corner.
class ExtractedObject {
public:
    virtual ~ExtractedObject() = default;
    virtual void Write(std::u16string& out, StyleManager& styles) = 0;

protected:
    ExtractedObject() = default;
};

// A text box: its paragraphs as runs of styled spans, a line break after each visual line,
// lines that start further right moved there.
class TextObject final : public Preprocessing::TextObject, public ExtractedObject {
public:
    explicit TextObject(const Preprocessing::TextObjectParams& params)
        : Preprocessing::TextObject(params) {}

    // The rows of the box; 0 counts as 1.
    void SetLineCount(int32_t count) noexcept { lineCount_ = count == 0 ? 1 : count; }
    int32_t GetLineCount() const noexcept { return lineCount_; }

    void Write(std::u16string& out, StyleManager& styles) override;

private:
    int32_t lineCount_ = 1;
};

// A table's grid: a row of cells for each grid row, each cell with its own border and
// background class; the text stands over it in text boxes of its own.
class TableObject final : public ExtractedObject, public Preprocessing::TableObject<TextObject> {
public:
    explicit TableObject(const Math::Rectangle& bounds)
        : Preprocessing::TableObject<TextObject>(bounds) {}

    void Write(std::u16string& out, StyleManager& styles) override;
    std::u16string WriteRow(int32_t row, StyleManager& styles) const;
    std::u16string WriteCell(int32_t row, int32_t column, StyleManager& styles) const;
};

using CellRecord = Preprocessing::Cell<TextObject>;

// The markup characters as entities, and the space as a non-breaking one.
std::u16string EscapeText(const std::u16string& text);
// A length in inches as the page files write it: six significant digits.
std::u16string FormatLength(float length);

}  // namespace Converter::HtmlConverter
