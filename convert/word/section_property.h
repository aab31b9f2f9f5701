#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "convert/word/wide_stream.h"

namespace Converter::WordConverter {

// The sections of the document: the 2003 dialect's <wx:sect> wrapper around a section's
// paragraphs (the package has none) and each section's <w:sectPr>. Properties are marked by
// their setters as for runs; the page size, once set, is carried into every later break.
class SectionProperty {
public:
    enum SectionType { kNextPage, kNextColumn, kContinuous, kEvenPage, kOddPage };
    enum VerticalAlignment { kTop, kCenter, kBoth, kBottom };

    SectionProperty(WideStream* document, bool openXml);

    void SetSectionType(SectionType type);
    // Each side clamped to 0.26 to 55.87 cm.
    void SetPageSize(float width, float height);
    void SetPageSizePoints(float width, float height);
    std::pair<float, float> GetPageSize() const;
    std::pair<float, float> GetPageSizePoints() const;
    // Replaces the columns by n unset ones; n <= 0 changes nothing.
    void SetColumnCount(int32_t count);
    void SetColumnWidth(int32_t index, float width);
    void SetColumnSpacing(int32_t index, float space);
    void SetVerticalAlignment(VerticalAlignment alignment);
    void SetTextDirection(int32_t direction);
    void SetBidi(bool bidi);
    void SetLeftMargin(float centimetres);
    void SetTopMargin(float centimetres);
    // 0.01 cm less, never below 0.
    void SetRightMargin(float centimetres);
    void SetBottomMargin(float centimetres);
    void SetHeaderMargin(float centimetres);
    void SetFooterMargin(float centimetres);

    // The <w:sectPr> children of the marked properties, a line each.
    std::u16string GetSectionProperties() const;
    // Opens a section: no margins but a bottom margin of 0, no columns.
    void InsertSection();
    // Ends a section inside the document: a paragraph carrying its properties, the next
    // section starting on a new page or continuing this one.
    void InsertSectionBreak(bool newPage);
    // Ends the document's last section; its properties close the body.
    void InsertLastSectionBreakInDocument(bool newPage);
    void InsertPageSize();

private:
    struct Column {
        float width = 0.0f;
        float space = 0.0f;
        uint32_t mask = 0;
    };

    std::u16string Number(float value) const;
    void MarkBreak(bool newPage);
    void WriteReported(const std::u16string& text, const char16_t* operation);

    bool openXml_;
    SectionType type_ = kNextPage;
    float pageWidth_ = 0.0f;
    float pageHeight_ = 0.0f;
    float margins_[6] = {};
    uint32_t marginMask_ = 0;
    int32_t columnCount_ = 0;
    std::vector<Column> columns_;
    VerticalAlignment verticalAlignment_ = kTop;
    int32_t textDirection_ = 0;
    bool bidi_ = false;
    uint32_t generalMask_ = 0;
    WideStream* document_;
};

}  // namespace Converter::WordConverter
