#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "convert/word/run_property.h"
#include "convert/word/wide_stream.h"

namespace Converter::WordConverter {

// A paragraph being written: its formatting, its runs collected in a buffer until
// InsertParagraphBreak writes the whole <w:p> to the document stream. Paragraph properties stay
// marked from paragraph to paragraph until Reset.
class ParagraphProperty : public RunProperty {
public:
    enum Justification { kJustifyLeft, kJustifyCenter, kJustifyRight, kJustifyBoth };
    enum TextAlignment { kAlignTop, kAlignCenter, kAlignBaseline, kAlignBottom, kAlignAuto };
    enum TextDirection { kLrTb, kTbRl, kBtLr, kLrTbV, kTbRlV };

    ParagraphProperty(WideStream* document, bool openXml);

    // Starts a paragraph: no runs, no properties, no tab stops, spacing before and after 0;
    // with the column break the paragraph begins in the next column.
    void Reset(bool columnBreak);

    void SetSpacingBefore(float centimetres);
    void SetSpacingBeforeLines(float lines);
    void SetSpacingBeforeAuto(int32_t automatic);
    void SetSpacingAfter(float centimetres);
    void SetSpacingAfterLines(float lines);
    void SetSpacingAfterAuto(int32_t automatic);
    void SetLineSpacing(float points);
    void SetLineRule(const std::u16string& rule);
    void SetLeftIndent(float centimetres);
    void SetLeftIndentChars(float characters);
    void SetRightIndent(float centimetres);
    void SetRightIndentChars(float characters);
    void SetHangingIndent(float centimetres);
    void SetHangingIndentChars(float characters);
    void SetFirstLineIndent(float centimetres);
    void SetFirstLineIndentChars(float characters);
    void SetJustification(Justification justification);
    void SetTextAlignment(TextAlignment alignment);
    void SetTextDirection(TextDirection direction);
    void SetBidi(bool bidi);
    // In centimetres; 0 when not set.
    float GetLeftIndent() const;

    // At most 64 requests between ClearTabCount calls are taken, rounded to 0.01 cm.
    void AddTabStop(float centimetres);
    void ClearTabCount();
    // Tabs from the current position to the target over the stops (a run of tabs in the
    // buffer); the new current position, the current one unchanged when no stop lies there.
    float InsertTabs(float target, float current);
    std::u16string GetTabsText(float target, float current);
    void InsertLineBreak();
    void InsertColumnBreak();
    std::u16string GetParagraphProperties() const;
    // Writes the paragraph; a stream failure is logged and the partial paragraph cut off.
    void InsertParagraphBreak();

    const std::set<float>& GetTabStops() const { return tabStops_; }

private:
    int CountTabStops(float& target, float current) const;
    std::u16string TabsRun(int count) const;

    WideStream* document_;
    int32_t tabRequests_ = 0;
    WideStringStream runBuffer_;
    float spacingBefore_ = 0.0f;
    float spacingBeforeLines_ = 0.0f;
    int32_t spacingBeforeAuto_ = 0;
    float spacingAfter_ = 0.0f;
    float spacingAfterLines_ = 0.0f;
    int32_t spacingAfterAuto_ = 0;
    float lineSpacing_ = 0.0f;
    std::u16string lineRule_;
    uint32_t spacingMask_ = 0;
    float indents_[8] = {};
    uint32_t indentMask_ = 0;
    Justification justification_ = kJustifyLeft;
    TextAlignment textAlignment_ = kAlignTop;
    TextDirection textDirection_ = kLrTb;
    bool bidi_ = false;
    bool columnBreak_ = false;
    uint32_t otherMask_ = 0;
    std::set<float> tabStops_;
};

// The attribute text of a text direction value.
const char16_t* TextDirectionName(int direction);

}  // namespace Converter::WordConverter
