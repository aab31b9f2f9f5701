/*
 * Builds one Word paragraph in memory and writes it to the document stream as a whole. Setters
 * store a value, lengths converted to twips, and mark it in one of three bit masks;
 * GetParagraphProperties writes the marked values in a fixed order under the names of the chosen
 * dialect. Text, tabs and line breaks gather in a run buffer, so properties set after the text
 * still come out ahead of it. The order for a paragraph is Reset, then setters and runs, then
 * InsertParagraphBreak, which leaves buffer and masks filled.
 */
#include "convert/word/paragraph_property.h"

#include <ios>

#include "convert/word/failure_report.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

namespace {

// Bit numbers in spacingMask_, counted from 1. A value is set by its bit and not by its content,
// so a spacing of 0 is still written.
enum Spacing {
    kBefore = 1,
    kBeforeLines,
    kBeforeAuto,
    kAfter,
    kAfterLines,
    kAfterAuto,
    kLine,
    kRule
};
// Bit numbers in indentMask_ that also place the value: number n is kept in indents_[n - 1]. The
// two name tables in GetParagraphProperties follow the same order, so a change here needs the same
// change there.
enum Indent {
    kLeft = 1,
    kLeftChars,
    kRight,
    kRightChars,
    kHanging,
    kHangingChars,
    kFirst,
    kFirstChars
};
enum Other { kJustification = 1, kTextAlignment, kTextDirection, kBidi };

}  // namespace

// The table follows the order of TextDirection; a value outside 0 to 4 gives lr-tb instead of
// reading past the table.
const char16_t* TextDirectionName(int direction) {
    constexpr const char16_t* kNames[] = {u"lr-tb", u"tb-rl", u"bt-lr", u"lr-tb-v", u"tb-rl-v"};
    return direction >= 0 && direction < 5 ? kNames[direction] : u"lr-tb";
}

ParagraphProperty::ParagraphProperty(WideStream* document, bool openXml)
    : RunProperty(nullptr, openXml), document_(document) {
    // The base class is built before runBuffer_ exists, so it starts without an output and is
    // pointed to the buffer here.
    SetRunOutput(&runBuffer_);
}

void ParagraphProperty::Reset(bool columnBreak) {
    runBuffer_.Clear();
    columnBreak_ = columnBreak;
    // The masks are cleared before the two spacing calls below, which mark their bits again; in
    // the other order the zero spacing would be lost and left to the style.
    otherMask_ = spacingMask_ = indentMask_ = 0;
    // The stops go but tabRequests_ keeps its count, so the limit of 64 runs on over paragraphs
    // until ClearTabCount.
    tabStops_.clear();
    SetSpacingAfter(0.0f);
    SetSpacingBefore(0.0f);
}

void ParagraphProperty::SetSpacingBefore(float centimetres) {
    spacingBefore_ = CentimetresToTwips(centimetres);
    SetPropertyBit(spacingMask_, kBefore);
}

void ParagraphProperty::SetSpacingBeforeLines(float lines) {
    spacingBeforeLines_ = lines;
    SetPropertyBit(spacingMask_, kBeforeLines);
}

void ParagraphProperty::SetSpacingBeforeAuto(int32_t automatic) {
    spacingBeforeAuto_ = automatic;
    SetPropertyBit(spacingMask_, kBeforeAuto);
}

void ParagraphProperty::SetSpacingAfter(float centimetres) {
    spacingAfter_ = CentimetresToTwips(centimetres);
    SetPropertyBit(spacingMask_, kAfter);
}

void ParagraphProperty::SetSpacingAfterLines(float lines) {
    spacingAfterLines_ = lines;
    SetPropertyBit(spacingMask_, kAfterLines);
}

void ParagraphProperty::SetSpacingAfterAuto(int32_t automatic) {
    spacingAfterAuto_ = automatic;
    SetPropertyBit(spacingMask_, kAfterAuto);
}

void ParagraphProperty::SetLineSpacing(float points) {
    // This length comes in points and keeps its fraction: 14.175 points are 283.5 twips.
    lineSpacing_ = PointsToTwips(points);
    SetPropertyBit(spacingMask_, kLine);
}

void ParagraphProperty::SetLineRule(const std::u16string& rule) {
    lineRule_ = rule;
    SetPropertyBit(spacingMask_, kRule);
}

void ParagraphProperty::SetLeftIndent(float centimetres) {
    indents_[kLeft - 1] = CentimetresToTwips(centimetres);
    SetPropertyBit(indentMask_, kLeft);
}

void ParagraphProperty::SetLeftIndentChars(float characters) {
    indents_[kLeftChars - 1] = characters;
    SetPropertyBit(indentMask_, kLeftChars);
}

void ParagraphProperty::SetRightIndent(float centimetres) {
    indents_[kRight - 1] = CentimetresToTwips(centimetres);
    SetPropertyBit(indentMask_, kRight);
}

void ParagraphProperty::SetRightIndentChars(float characters) {
    indents_[kRightChars - 1] = characters;
    SetPropertyBit(indentMask_, kRightChars);
}

void ParagraphProperty::SetHangingIndent(float centimetres) {
    indents_[kHanging - 1] = CentimetresToTwips(centimetres);
    SetPropertyBit(indentMask_, kHanging);
}

void ParagraphProperty::SetHangingIndentChars(float characters) {
    indents_[kHangingChars - 1] = characters;
    SetPropertyBit(indentMask_, kHangingChars);
}

void ParagraphProperty::SetFirstLineIndent(float centimetres) {
    indents_[kFirst - 1] = CentimetresToTwips(centimetres);
    SetPropertyBit(indentMask_, kFirst);
}

void ParagraphProperty::SetFirstLineIndentChars(float characters) {
    indents_[kFirstChars - 1] = characters;
    SetPropertyBit(indentMask_, kFirstChars);
}

void ParagraphProperty::SetJustification(Justification justification) {
    justification_ = justification;
    SetPropertyBit(otherMask_, kJustification);
}

void ParagraphProperty::SetTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    SetPropertyBit(otherMask_, kTextAlignment);
}

void ParagraphProperty::SetTextDirection(TextDirection direction) {
    textDirection_ = direction;
    SetPropertyBit(otherMask_, kTextDirection);
}

void ParagraphProperty::SetBidi(bool bidi) {
    bidi_ = bidi;
    SetPropertyBit(otherMask_, kBidi);
}

float ParagraphProperty::GetLeftIndent() const {
    // Converted back from whole twips, so the answer can differ a little from what was set: 2 cm
    // is kept as 1134 twips and returns as 2.00025 cm.
    return IsPropertyBitSet(indentMask_, kLeft) ? TwipsToCentimetres(indents_[kLeft - 1]) : 0.0f;
}

void ParagraphProperty::AddTabStop(float centimetres) {
    const float stop = RoundToDecimals(centimetres, 2);
    // A refused stop uses up no request, a repeated one does: 0.004 rounds to 0 and is dropped,
    // while 1.125 given twice counts as two requests and stores one stop at 1.13.
    if (stop < 0.01f || tabRequests_ >= 64)
        return;
    ++tabRequests_;
    tabStops_.insert(stop);
}

void ParagraphProperty::ClearTabCount() {
    tabRequests_ = 0;
}

// Counts the stops beyond current and before target, and one more if a stop lies at the target.
// Over stops at 1, 2 and 3 from 0.5, targets of 2.5 and of 2 both give 2. The target is rounded in
// place, so callers go on with the value that was compared.
int ParagraphProperty::CountTabStops(float& target, float current) const {
    target = RoundToDecimals(target, 2);
    current = RoundToDecimals(current, 2);
    if (target < 0.01f || target <= current)
        return 0;
    int count = 0;
    for (float stop : tabStops_) {
        // Exact comparison works because stops and target went through the same rounding. The set
        // is ascending, so no later stop could count.
        if (stop == target) {
            ++count;
            break;
        }
        if (stop > current && stop < target)
            ++count;
    }
    return count;
}

std::u16string ParagraphProperty::TabsRun(int count) const {
    std::u16string run = u"<w:r>\n";
    for (int i = 0; i < count; ++i)
        run += u"<w:tab/>\n";
    run += u"<w:t></w:t>\n</w:r>\n";
    return run;
}

// The result is the rounded target even when the last stop lies short of it: from 0.5 to 2.5 over
// stops 1, 2 and 3 writes two tabs and returns 2.5.
float ParagraphProperty::InsertTabs(float target, float current) {
    const int count = CountTabStops(target, current);
    if (count == 0)
        return current;
    runBuffer_.Write(TabsRun(count));
    return target;
}

// Counts as InsertTabs does but hands the run to the caller and leaves the buffer untouched.
std::u16string ParagraphProperty::GetTabsText(float target, float current) {
    const int count = CountTabStops(target, current);
    return count == 0 ? std::u16string() : TabsRun(count);
}

void ParagraphProperty::InsertLineBreak() {
    runBuffer_.Write(u"<w:r>\n<w:br />\n</w:r>\n");
}

void ParagraphProperty::InsertColumnBreak() {
    // This goes straight to the document and not to the run buffer. A failure is caught here and
    // takes back the break alone; the caller does not learn of it.
    const int64_t start = document_->Tell();
    try {
        document_->WriteLine(u"<w:r>");
        document_->WriteLine(u"<w:br w:type=\"column\"/>");
        document_->WriteLine(u"</w:r>");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"ParagraphProperty::InsertColumnBreak", u"function fail", failure);
        document_->Rollback(start);
    }
}

std::u16string ParagraphProperty::GetParagraphProperties() const {
    const bool openXml = IsOpenXml();
    std::u16string text;
    const auto attribute = [&](const char16_t* name, float value) {
        text += name;
        text += u"=\"" + Number(value) + u"\"";
    };
    const auto spacing = [&](int n) { return IsPropertyBitSet(spacingMask_, n); };
    if (spacingMask_ != 0) {
        text += u"<w:spacing";
        if (spacing(kBefore))
            attribute(u" w:before", spacingBefore_);
        if (spacing(kBeforeLines))
            attribute(openXml ? u" w:beforeLines" : u" w:before-lines", spacingBeforeLines_);
        if (spacing(kBeforeAuto))
            text += openXml ? u" w:beforeAutospacing=\"on\"" : u" w:before-autospacing=\"on\"";
        if (spacing(kAfter))
            attribute(u" w:after", spacingAfter_);
        if (spacing(kAfterLines))
            attribute(openXml ? u" w:afterLines" : u" w:after-lines", spacingAfterLines_);
        if (spacing(kAfterAuto))
            text += openXml ? u" w:afterAutospacing=\"on\"" : u" w:after-autospacing=\"on\"";
        // The rule decides whether the line value is read as twips or as 240ths of a line, so
        // neither is written without the other.
        if (spacing(kLine) && spacing(kRule)) {
            attribute(u" w:line", lineSpacing_);
            text += openXml ? u" w:lineRule=\"" : u" w:line-rule=\"";
            text += lineRule_ + u"\"";
        }
        text += u"/>\n";
    }
    if (indentMask_ != 0) {
        static constexpr const char16_t* kNames2003[] = {
            u" w:left",    u" w:left-chars",    u" w:right",      u" w:right-chars",
            u" w:hanging", u" w:hanging-chars", u" w:first-line", u" w:first-line-chars"};
        static constexpr const char16_t* kNamesOpenXml[] = {
            u" w:left",    u" w:leftChars",    u" w:right",     u" w:rightChars",
            u" w:hanging", u" w:hangingChars", u" w:firstLine", u" w:firstLineChars"};
        text += u"<w:ind";
        for (int n = 1; n <= 8; ++n) {
            if (IsPropertyBitSet(indentMask_, n))
                attribute(openXml ? kNamesOpenXml[n - 1] : kNames2003[n - 1], indents_[n - 1]);
        }
        text += u"/>\n";
    }
    if (IsPropertyBitSet(otherMask_, kJustification)) {
        // Each name's place in the array is its enum value, here and in the table for the text
        // alignment.
        constexpr const char16_t* kNames[] = {u"left", u"center", u"right", u"both"};
        text += u"<w:jc w:val=\"";
        text += kNames[justification_];
        text += u"\"/>\n";
    }
    if (IsPropertyBitSet(otherMask_, kTextAlignment)) {
        constexpr const char16_t* kNames[] = {u"top", u"center", u"baseline", u"bottom", u"auto"};
        text += u"<w:textAlignment w:val=\"";
        text += kNames[textAlignment_];
        text += u"\"/>\n";
    }
    if (IsPropertyBitSet(otherMask_, kTextDirection)) {
        text += u"<w:textDirection w:val=\"";
        text += TextDirectionName(textDirection_);
        text += u"\"/>\n";
    }
    if (IsPropertyBitSet(otherMask_, kBidi))
        text += u"<w:bidi w:val=\"on\"/>\n";
    // Stops stay in centimetres until here; the set yields them ascending and without repeats, and
    // 1.13 cm becomes position 641.
    if (!tabStops_.empty()) {
        text += u"<w:tabs>\n";
        for (float stop : tabStops_)
            text +=
                u"<w:tab  w:val=\"left\" w:pos=\"" + Number(CentimetresToTwips(stop)) + u"\"/>\n";
        text += u"</w:tabs>\n";
    }
    return text;
}

void ParagraphProperty::InsertParagraphBreak() {
    // Taken before the first write, so that a rollback leaves no opened paragraph element in the
    // stream.
    const int64_t start = document_->Tell();
    try {
        document_->WriteLine(u"<w:p>");
        document_->WriteLine(u"<w:pPr>");
        document_->Write(GetParagraphProperties());
        document_->WriteLine(u"</w:pPr>");
        // The break has to follow the closed properties and precede the buffered runs, or the text
        // would begin in the old column.
        if (columnBreak_)
            InsertColumnBreak();
        document_->Write(runBuffer_.Text());
        document_->WriteLine(u"</w:p>");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"ParagraphProperty::InsertParagraphBreak", u"function fail", failure);
        document_->Rollback(start);
    }
}

}  // namespace Converter::WordConverter
