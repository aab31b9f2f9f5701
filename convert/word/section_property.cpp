#include "convert/word/section_property.h"

#include <algorithm>
#include <ios>

#include "convert/number_format.h"
#include "convert/word/failure_report.h"
#include "convert/word/paragraph_property.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

namespace {

enum General { kType = 1, kPageSize, kColumns, kVerticalAlignment, kTextDirection, kBidi };
enum Margin { kLeft = 1, kTopMargin, kRight, kBottomMargin, kHeader, kFooter };

float NotNegative(float centimetres) {
    return centimetres < 0.0f ? 0.0f : centimetres;
}

}  // namespace

SectionProperty::SectionProperty(WideStream* document, bool openXml)
    : openXml_(openXml), document_(document) {}

std::u16string SectionProperty::Number(float value) const {
    return FormatWordNumber(value, openXml_);
}

void SectionProperty::SetSectionType(SectionType type) {
    type_ = type;
    SetPropertyBit(generalMask_, kType);
}

void SectionProperty::SetPageSize(float width, float height) {
    pageWidth_ = CentimetresToTwips(std::clamp(width, 0.26f, 55.87f));
    pageHeight_ = CentimetresToTwips(std::clamp(height, 0.26f, 55.87f));
    SetPropertyBit(generalMask_, kPageSize);
}

void SectionProperty::SetPageSizePoints(float width, float height) {
    pageWidth_ = PointsToTwips(width);
    pageHeight_ = PointsToTwips(height);
    SetPropertyBit(generalMask_, kPageSize);
}

std::pair<float, float> SectionProperty::GetPageSize() const {
    return {TwipsToCentimetres(pageWidth_), TwipsToCentimetres(pageHeight_)};
}

std::pair<float, float> SectionProperty::GetPageSizePoints() const {
    return {pageWidth_ / 20.0f, pageHeight_ / 20.0f};
}

void SectionProperty::SetColumnCount(int32_t count) {
    if (count <= 0)
        return;
    columns_.assign(static_cast<size_t>(count), Column{});
    columnCount_ = count;
    SetPropertyBit(generalMask_, kColumns);
}

void SectionProperty::SetColumnWidth(int32_t index, float width) {
    if (index < 0 || index >= columnCount_ || static_cast<size_t>(index) >= columns_.size())
        return;
    columns_[index].width = CentimetresToTwips(width + 0.01f);
    SetPropertyBit(columns_[index].mask, 1);
}

void SectionProperty::SetColumnSpacing(int32_t index, float space) {
    if (index < 0 || index >= columnCount_ || static_cast<size_t>(index) >= columns_.size())
        return;
    columns_[index].space = CentimetresToTwips(space);
    SetPropertyBit(columns_[index].mask, 2);
}

void SectionProperty::SetVerticalAlignment(VerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    SetPropertyBit(generalMask_, kVerticalAlignment);
}

void SectionProperty::SetTextDirection(int32_t direction) {
    textDirection_ = direction;
    SetPropertyBit(generalMask_, kTextDirection);
}

void SectionProperty::SetBidi(bool bidi) {
    bidi_ = bidi;
    SetPropertyBit(generalMask_, kBidi);
}

void SectionProperty::SetLeftMargin(float centimetres) {
    margins_[kLeft - 1] = CentimetresToTwips(NotNegative(centimetres));
    SetPropertyBit(marginMask_, kLeft);
}

void SectionProperty::SetTopMargin(float centimetres) {
    margins_[kTopMargin - 1] = CentimetresToTwips(NotNegative(centimetres));
    SetPropertyBit(marginMask_, kTopMargin);
}

void SectionProperty::SetRightMargin(float centimetres) {
    const float margin = centimetres - 0.01f;
    margins_[kRight - 1] = CentimetresToTwips(margin > 0.0f ? margin : 0.0f);
    SetPropertyBit(marginMask_, kRight);
}

void SectionProperty::SetBottomMargin(float centimetres) {
    margins_[kBottomMargin - 1] = CentimetresToTwips(NotNegative(centimetres));
    SetPropertyBit(marginMask_, kBottomMargin);
}

void SectionProperty::SetHeaderMargin(float centimetres) {
    margins_[kHeader - 1] = CentimetresToTwips(NotNegative(centimetres));
    SetPropertyBit(marginMask_, kHeader);
}

void SectionProperty::SetFooterMargin(float centimetres) {
    margins_[kFooter - 1] = CentimetresToTwips(NotNegative(centimetres));
    SetPropertyBit(marginMask_, kFooter);
}

std::u16string SectionProperty::GetSectionProperties() const {
    std::u16string text;
    if (IsPropertyBitSet(generalMask_, kType)) {
        constexpr const char16_t* k2003[] = {u"next-page", u"next-column", u"continuous",
                                             u"even-page", u"odd-page"};
        constexpr const char16_t* kOpenXml[] = {u"nextPage", u"nextColumn", u"continuous",
                                                u"evenPage", u"oddPage"};
        text += u"<w:type w:val=\"";
        text += (openXml_ ? kOpenXml : k2003)[type_];
        text += u"\"/>\n";
    }
    if (IsPropertyBitSet(generalMask_, kPageSize)) {
        text +=
            u"<w:pgSz w:w=\"" + Number(pageWidth_) + u"\" w:h=\"" + Number(pageHeight_) + u"\"/>\n";
    }
    if (marginMask_ != 0) {
        constexpr const char16_t* kNames[] = {u"w:left=\"",   u"w:top=\"",    u"w:right=\"",
                                              u"w:bottom=\"", u"w:header=\"", u"w:footer=\""};
        text += u"<w:pgMar ";
        for (int n = 1; n <= 6; ++n) {
            if (IsPropertyBitSet(marginMask_, n))
                text += kNames[n - 1] + Number(margins_[n - 1]) + u"\" ";
        }
        text += u"/>\n";
    }
    if (IsPropertyBitSet(generalMask_, kColumns)) {
        text += u"<w:cols w:num=\"" + FormatInteger(columnCount_) + u"\" w:equalWidth=\"off\">\n";
        for (int32_t i = 0; i < columnCount_ && static_cast<size_t>(i) < columns_.size(); ++i) {
            const Column& column = columns_[i];
            if (column.mask == 0)
                continue;
            text += u"<w:col";
            if (IsPropertyBitSet(column.mask, 1))
                text += u" w:w=\"" + Number(column.width) + u"\"";
            if (IsPropertyBitSet(column.mask, 2))
                text += u" w:space=\"" + Number(column.space) + u"\"";
            text += u"/>\n";
        }
        text += u"</w:cols>\n";
    }
    if (IsPropertyBitSet(generalMask_, kVerticalAlignment)) {
        constexpr const char16_t* kNames[] = {u"top", u"center", u"both", u"bottom"};
        text += u"<w:vAlign w:val=\"";
        text += kNames[verticalAlignment_];
        text += u"\"/>\n";
    }
    if (IsPropertyBitSet(generalMask_, kTextDirection)) {
        text += u"<w:textDirection w:val=\"";
        text += TextDirectionName(textDirection_);
        text += u"\"/>\n";
    }
    if (IsPropertyBitSet(generalMask_, kBidi) && bidi_)
        text += u"<w:bidi w:val=\"on\"/>\n";
    return text;
}

void SectionProperty::WriteReported(const std::u16string& text, const char16_t* operation) {
    const int64_t start = document_->Tell();
    try {
        document_->Write(text);
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(operation, u"function fail", failure);
        document_->Rollback(start);
    }
}

void SectionProperty::InsertSection() {
    generalMask_ = marginMask_ = 0;
    columns_.clear();
    SetBottomMargin(0.0f);
    // The package's body holds its sections' paragraphs directly.
    if (!openXml_)
        WriteReported(u"<wx:sect>\n", u"SectionProperty::InsertSection");
}

void SectionProperty::MarkBreak(bool newPage) {
    type_ = newPage ? kNextPage : kContinuous;
    SetPropertyBit(generalMask_, kType);
    SetPropertyBit(generalMask_, kPageSize);
}

void SectionProperty::InsertSectionBreak(bool newPage) {
    MarkBreak(newPage);
    std::u16string text = u"<w:p>\n<w:pPr>\n<w:sectPr>\n" + GetSectionProperties() +
                          u"</w:sectPr>\n</w:pPr>\n</w:p>\n";
    if (!openXml_)
        text += u"</wx:sect>\n";
    WriteReported(text, u"SectionProperty::InsertSectionBreak");
}

void SectionProperty::InsertLastSectionBreakInDocument(bool newPage) {
    MarkBreak(newPage);
    std::u16string text = openXml_ ? u"" : u"</wx:sect>\n";
    text += u"<w:sectPr>\n" + GetSectionProperties() + u"</w:sectPr>\n";
    WriteReported(text, u"InsertLastSectionBreakInDocument");
}

void SectionProperty::InsertPageSize() {
    SetPropertyBit(generalMask_, kPageSize);
    WriteReported(u"<w:sectPr>\n" + GetSectionProperties() + u"</w:sectPr>\n", u"InsertPageSize");
}

}  // namespace Converter::WordConverter
