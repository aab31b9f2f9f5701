/*
 * Collects the character formatting of a text run and writes it as WordprocessingML. Each setter
 * stores its value and marks it in setMask_; GetRunProperties writes the marked ones and clears
 * the mask, so formatting has to be set again for every run. RunText returns a finished run as a
 * string, while InsertText writes one to the output stream. The openXml_ flag chooses between the
 * package's element names and those of the 2003 format.
 */
#include "convert/word/run_property.h"

#include <ios>

#include "convert/word/failure_report.h"
#include "convert/word/main_stream.h"
#include "convert/word/word_units.h"

namespace Converter::WordConverter {

namespace {

// Bit numbers within setMask_, counted from 1. They must stay distinct, as two properties sharing
// a number would switch each other on.
enum Property {
    kFont = 1,
    kFontHint,
    kSize,
    kBold,
    kItalic,
    kStrike,
    kDoubleStrike,
    kPosition,
    kSpacing,
    kFitText,
    kScale,
    kColour,
};

}  // namespace

std::u16string HexColour(int32_t colour) {
    constexpr char16_t kDigits[] = u"0123456789abcdef";
    // Drops the top byte and makes the shifts below unsigned, so -1 gives ffffff and 255 gives
    // 0000ff.
    const uint32_t value = static_cast<uint32_t>(colour) & 0xFFFFFF;
    std::u16string text(6, u'0');
    for (int i = 0; i < 6; ++i)
        text[5 - i] = kDigits[(value >> (4 * i)) & 0xF];
    return text;
}

// InsertText uses output without a check, so a null stream suits only callers that take the run as
// a string.
RunProperty::RunProperty(WideStream* output, bool openXml) : openXml_(openXml), output_(output) {}

void RunProperty::SetFont(const std::u16string& font) {
    font_ = font;
    SetPropertyBit(setMask_, kFont);
}

void RunProperty::SetFontHint(const std::u16string& hint) {
    fontHint_ = hint;
    SetPropertyBit(setMask_, kFontHint);
}

void RunProperty::SetSize(float points) {
    // Word counts font sizes in half points: 12 pt is stored as 24.
    size_ = points * 2.0f;
    SetPropertyBit(setMask_, kSize);
}

void RunProperty::SetBold(bool bold) {
    bold_ = bold;
    SetPropertyBit(setMask_, kBold);
}

void RunProperty::SetItalic(bool italic) {
    italic_ = italic;
    SetPropertyBit(setMask_, kItalic);
}

void RunProperty::SetStrike(bool strike) {
    strike_ = strike;
    SetPropertyBit(setMask_, kStrike);
}

void RunProperty::SetDoubleStrike(bool doubleStrike) {
    doubleStrike_ = doubleStrike;
    SetPropertyBit(setMask_, kDoubleStrike);
}

void RunProperty::SetPosition(float points) {
    // Half points again, so a rise of 3 pt is stored as 6.
    position_ = points * 2.0f;
    SetPropertyBit(setMask_, kPosition);
}

void RunProperty::SetSpacing(float points) {
    // Twips are twentieths of a point: 1.5 pt becomes 30.
    spacing_ = PointsToTwips(points);
    SetPropertyBit(setMask_, kSpacing);
}

void RunProperty::SetFitText(float centimetres) {
    fitText_ = CentimetresToTwips(centimetres);
    SetPropertyBit(setMask_, kFitText);
}

void RunProperty::SetScale(float percent) {
    // Both limits are excluded. A value outside them leaves the earlier scale in place, yet the
    // property is still marked, so that earlier scale is what gets written unless it is 100.
    if (percent > 1.0f && percent < 600.0f)
        scale_ = percent;
    SetPropertyBit(setMask_, kScale);
}

void RunProperty::SetColor(int32_t colour) {
    colour_ = colour;
    SetPropertyBit(setMask_, kColour);
}

void RunProperty::SetDefaults() {
    // With the mask cleared, none of the values below is written until its own setter is called.
    setMask_ = 0;
    font_ = u"Times New Roman";
    fontHint_ = u"default";
    size_ = 12.0f;
    bold_ = italic_ = strike_ = doubleStrike_ = false;
    position_ = spacing_ = fitText_ = 0.0f;
    colour_ = 0;
    scale_ = 100.0f;
}

std::u16string RunProperty::Number(float value) const {
    return FormatWordNumber(value, openXml_);
}

// Reading the properties uses them up: a second call without new setters returns an empty string.
std::u16string RunProperty::GetRunProperties() {
    std::u16string text;
    const auto isSet = [this](int n) { return IsPropertyBitSet(setMask_, n); };
    if (isSet(kFont)) {
        const std::u16string font = EscapeXmlText(font_);
        text += u"<w:rFonts w:ascii=\"" + font;
        text += (openXml_ ? u"\" w:hAnsi=\"" : u"\" w:h-ansi=\"") + font;
        text += (openXml_ ? u"\" w:eastAsia=\"" : u"\" w:fareast=\"") + font;
        text += u"\" w:cs=\"" + font;
        // The hint is an attribute of the font element, so a hint set without a font is not
        // written, and its mark is cleared all the same.
        if (isSet(kFontHint))
            text += u"\" w:hint=\"" + EscapeXmlText(fontHint_);
        text += u"\"/>\n";
    }
    if (isSet(kSize)) {
        const std::u16string size = Number(size_);
        text += u"<w:sz w:val=\"" + size + u"\"/>\n";
        text += (openXml_ ? u"<w:szCs w:val=\"" : u"<w:sz-cs w:val=\"") + size + u"\"/>\n";
    }
    // Bold set to false writes nothing, rather than an explicit "off"; italic and the two strikes
    // work the same way.
    if (isSet(kBold) && bold_) {
        text += u"<w:b w:val=\"on\"/>\n";
        text += openXml_ ? u"<w:bCs w:val=\"on\"/>\n" : u"<w:b-cs w:val=\"on\"/>\n";
    }
    if (isSet(kItalic) && italic_) {
        text += u"<w:i w:val=\"on\"/>\n";
        text += openXml_ ? u"<w:iCs w:val=\"on\"/>\n" : u"<w:i-cs w:val=\"on\"/>\n";
    }
    if (isSet(kStrike) && strike_)
        text += u"<w:strike w:val=\"on\"/>\n";
    if (isSet(kDoubleStrike) && doubleStrike_)
        text += u"<w:dstrike w:val=\"on\"/>\n";
    if (isSet(kPosition))
        text += u"<w:position w:val=\"" + Number(position_) + u"\"/>\n";
    if (isSet(kSpacing))
        text += u"<w:spacing w:val=\"" + Number(spacing_) + u"\"/>\n";
    // Zero stands for no fitting, and a scale of 100 is the normal width, so neither needs an
    // element.
    if (isSet(kFitText) && fitText_ != 0.0f)
        text += u"<w:fitText w:val=\"" + Number(fitText_) + u"\"/>\n";
    if (isSet(kScale) && scale_ != 100.0f)
        text += u"<w:w w:val=\"" + Number(scale_) + u"\"/>\n";
    // Written even for black, as 000000.
    if (isSet(kColour))
        text += u"<w:color w:val=\"" + HexColour(colour_) + u"\"/>\n";
    setMask_ = 0;
    return text;
}

std::u16string RunProperty::RunText(const std::u16string& text) {
    const std::u16string escaped = EscapeXmlText(text);
    return u"<w:r>\n<w:rPr>\n" + GetRunProperties() + u"</w:rPr>\n<w:t>" + escaped +
           u"</w:t>\n</w:r>\n";
}

void RunProperty::InsertText(const std::u16string& text) {
    const std::u16string escaped = EscapeXmlText(text);
    // Remembered so that a failure part way through can take the stream back to here and leave no
    // half-written run with unclosed elements.
    const int64_t start = output_->Tell();
    try {
        output_->WriteLine(u"<w:r>");
        output_->WriteLine(u"<w:rPr>");
        output_->Write(GetRunProperties());
        output_->WriteLine(u"</w:rPr>");
        output_->WriteLine(u"<w:t>" + escaped + u"</w:t>");
        output_->WriteLine(u"</w:r>");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"RunProperty::InsertText", u"function fail", failure);
        output_->Rollback(start);
    }
    // Needed when a write fails before GetRunProperties has run, or this run's formatting would
    // leak into the next.
    setMask_ = 0;
}

std::u16string RunProperty::GetRunText(const std::u16string& text) {
    return RunText(text);
}

}  // namespace Converter::WordConverter
