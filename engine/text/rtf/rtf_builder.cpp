/*
 * Turns a list of runs and breaks into one RTF string in two passes: the first gathers font names
 * and colours into two tables, the second writes groups that point into the tables by index.
 * Collecting therefore has to come before GetPhraseRTF. Both passes take the name and colour from
 * FontNameOf and ColorOf, which is what makes the lookups match. The tables only grow, so an index
 * once given stays valid for the builder's life. The escaping and label-splitting helpers work on
 * plain UTF-16 text and use none of this state.
 */
#include "engine/text/rtf/rtf_builder.h"

#include <cmath>
#include <cstdio>

#include "engine/document/defaults/fixed_texts.h"
#include "engine/fonts/face_font_support.h"
#include "engine/fonts/font_resource.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/render/colour/color.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Drops the alpha byte, which the RTF colour table cannot hold: 0x00FF0000 and 0x80FF0000 count as
// the same red.
constexpr uint32_t kRgb = 0x00FFFFFF;

bool SameRgb(uint32_t a, uint32_t b) {
    return (a & kRgb) == (b & kRgb);
}

// A font name in the font table: a backslash or a brace escaped, the semicolon that ends an
// entry and bytes from 0x80 as \'hh, control bytes dropped. A name from a file could otherwise
// end the table and write fields or objects into what is pasted.
std::string FontTableName(const std::string& name) {
    std::string written;
    for (const char c : name) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass as a control byte
        // below 0x20; the cast keeps it at 195, so it is written as \'c3.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            continue;
        if (c == '\\' || c == '{' || c == '}') {
            written += '\\';
            written += c;
        } else if (c == ';' || byte >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", byte);
            written += hex;
        } else {
            written += c;
        }
    }
    return written;
}

// An empty marker would otherwise match at every position. Near the end substr returns a shorter
// piece, which cannot equal the marker; the position itself must not lie beyond the source, or
// substr throws.
bool StartsWith(std::u16string_view source, size_t at, std::u16string_view marker) {
    return !marker.empty() && source.substr(at, marker.size()) == marker;
}

}  // namespace

RTFBuilder::StringOfThreeParts::StringOfThreeParts(std::u16string_view source,
                                                   std::u16string_view opening,
                                                   std::u16string_view closing) {
    Split(source, opening, closing);
}

// The state is the index of the part being filled and only rises, so markers that come later are
// ordinary text. Escaped pairs are tested before the markers, which keeps an escaped brace from
// opening or closing the marked part: with the markers "{\b " and "}", the label "a\{b {\b c\}} d"
// splits into "a{b ", "c}" and " d".
void RTFBuilder::StringOfThreeParts::Split(std::u16string_view source, std::u16string_view opening,
                                           std::u16string_view closing) {
    int state = 0;
    std::u16string* parts[] = {&before, &marked, &after};
    for (size_t i = 0; i < source.size();) {
        const char16_t c = source[i];
        if (c == u'\\' && i + 1 < source.size() &&
            (source[i + 1] == u'\\' || source[i + 1] == u'{' || source[i + 1] == u'}')) {
            parts[state]->push_back(source[i + 1]);
            i += 2;
        } else if (state == 0 && StartsWith(source, i, opening)) {
            i += opening.size();
            state = 1;
        } else if (state == 1 && StartsWith(source, i, closing)) {
            i += closing.size();
            state = 2;
        } else {
            parts[state]->push_back(c);
            ++i;
        }
    }
}

RTFBuilder::RTFBuilder(const CPhrase* firstPhrase, const CPhrase* lastPhrase,
                       const PhraseGlyph* firstChar, const PhraseGlyph* lastChar)
    : firstPhrase_(firstPhrase),
      lastPhrase_(lastPhrase),
      firstChar_(firstChar),
      lastChar_(lastChar) {}

// Every entry needs a run, breaks included, because both loops dereference it.
std::string RTFBuilder::Build(const std::vector<PhraseEntry>& entries) {
    std::vector<CPhrase*> phrases;
    phrases.reserve(entries.size());
    for (const PhraseEntry& entry : entries)
        phrases.push_back(entry.phrase);
    CollectFontsAndColors(phrases);
    std::string body;
    for (const PhraseEntry& entry : entries)
        body += GetPhraseRTF(*entry.phrase, entry.isBreak);
    return "{\\rtf" + GetFontTable() + GetColorTable() + body + "}";
}

void RTFBuilder::CollectFontsAndColors(const std::vector<CPhrase*>& phrases) {
    for (const CPhrase* phrase : phrases) {
        AddFont(FontNameOf(*phrase));
        AddColor(ColorOf(*phrase));
    }
}

// The position in the list is the number written after \f, so entries may be appended but not
// sorted or removed.
int32_t RTFBuilder::AddFont(const std::string& name) {
    for (size_t i = 0; i < fontNames_.size(); ++i) {
        if (fontNames_[i] == name)
            return static_cast<int32_t>(i);
    }
    fontNames_.push_back(name);
    return static_cast<int32_t>(fontNames_.size() - 1);
}

void RTFBuilder::AddColor(uint32_t color) {
    for (const uint32_t known : colors_) {
        if (SameRgb(known, color))
            return;
    }
    colors_.push_back(color);
}

int32_t RTFBuilder::GetFontIndex(const CPhrase& phrase) const {
    const std::string name = FontNameOf(phrase);
    for (size_t i = 0; i < fontNames_.size(); ++i) {
        if (fontNames_[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t RTFBuilder::GetColorIndex(const CPhrase& phrase) const {
    const uint32_t color = ColorOf(phrase);
    for (size_t i = 0; i < colors_.size(); ++i) {
        if (SameRgb(colors_[i], color))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Names are escaped only on the way out; the list keeps them raw, since GetFontIndex compares them
// with the raw name of a run.
std::string RTFBuilder::GetFontTable() const {
    std::string table = "{\\fonttbl";
    for (size_t i = 0; i < fontNames_.size(); ++i)
        table += "{\\f" + std::to_string(i) + " " + FontTableName(fontNames_[i]) + ";}";
    return table + "}";
}

// The semicolon right after \colortbl is entry 0, the reader's default colour, so the first
// collected colour is number 1 in the document. The shift binds tighter than the mask: 0xFF0000FF
// gives red 0, green 0, blue 255.
std::string RTFBuilder::GetColorTable() const {
    std::string table = "{\\colortbl;";
    for (const uint32_t color : colors_) {
        table += "\\red" + std::to_string(color >> 16 & 0xFF) + "\\green" +
                 std::to_string(color >> 8 & 0xFF) + "\\blue" + std::to_string(color & 0xFF) + ";";
    }
    return table + "}";
}

// Runs and characters are matched by address, not by content. When one run is both first and last,
// both ends are trimmed: "abcd" selected from b to c gives "bc".
std::u16string RTFBuilder::RunText(const CPhrase& phrase) const {
    const auto& glyphs = phrase.GetChars();
    std::u16string text;
    if (&phrase == firstPhrase_ || &phrase == lastPhrase_) {
        // The first run starts at the selection's first character; the last from its start.
        bool taking = &phrase != firstPhrase_;
        for (const std::unique_ptr<PhraseGlyph>& glyph : glyphs) {
            if (glyph.get() == firstChar_ && &phrase == firstPhrase_)
                taking = true;
            if (taking)
                glyph->AppendText(text);
            // Tested after the append, so the last character is part of the text. In a first run
            // that does not hold it, the loop goes on to the run's end.
            if (glyph.get() == lastChar_)
                break;
        }
        return text;
    }
    for (const std::unique_ptr<PhraseGlyph>& glyph : glyphs)
        glyph->AppendText(text);
    return text;
}

std::string RTFBuilder::GetPhraseRTF(const CPhrase& phrase, bool isBreak) const {
    const RtfFragments& fragments = GetFixedTexts().rtf;
    if (isBreak)
        return fragments.paragraph;
    // Half-points, rounded half away from zero.
    const float halfPoints = 2.0f * phrase.GetFontSize();
    const auto size = static_cast<int64_t>(std::round(halfPoints));
    // The colour number is one above the list index because of the default entry; a colour that
    // was never collected (-1) becomes \cf0, that default.
    return fragments.cellStart + fragments.font + std::to_string(GetFontIndex(phrase)) +
           fragments.fontSize + std::to_string(size) + fragments.colour +
           std::to_string(GetColorIndex(phrase) + 1) + " " + EncodeUnicode(RunText(phrase)) +
           fragments.tableClosing;
}

std::string RTFBuilder::EncodeUnicode(std::u16string_view text) {
    std::string encoded;
    encoded.reserve(text.size() * 7);
    char unit[16];
    for (const char16_t c : text) {
        // The fallback that readers without Unicode show: printable ASCII is itself, after a
        // space that ends the number (so that a digit or a space can follow), the rest "?".
        const bool plain = c >= 0x20 && c < 0x7F && c != u'\\' && c != u'{' && c != u'}';
        if (plain)
            std::snprintf(unit, sizeof unit, "\\u%04u %c", static_cast<unsigned>(c),
                          static_cast<char>(c));
        else
            std::snprintf(unit, sizeof unit, "\\u%04u?", static_cast<unsigned>(c));
        encoded += unit;
    }
    return encoded;
}

void RTFBuilder::AppendEscaped(std::u16string& target, char16_t character) {
    if (IsSpecialChar(character))
        target.push_back(u'\\');
    target.push_back(character);
}

void RTFBuilder::EscapeSpecialChars(std::u16string_view text, std::u16string& output) {
    for (const char16_t c : text)
        AppendEscaped(output, c);
}

// The backslash is skipped and its partner copied in the same step, so a partner that is itself a
// backslash cannot start another pair: two backslashes and a brace give one backslash and the
// brace.
void RTFBuilder::UnescapeSpecialChars(std::u16string_view text, std::u16string& output) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && IsSpecialChar(text[i + 1]))
            ++i;
        output.push_back(text[i]);
    }
}

std::string RTFBuilder::FontNameOf(const CPhrase& phrase) {
    const std::shared_ptr<FontResource>& font = phrase.GetTextState().font.font;
    if (font == nullptr)
        return {};
    // The file's own name of the font, not the face that stands in for it: a pasted run keeps
    // the font the document asked for.
    const auto* dictionary = dynamic_cast<const PDFObjectDictionary*>(font->GetFontObject());
    // A cast of null gives null, so a missing dictionary, a missing entry and an entry of another
    // type all end in the fallback to the resource's own name.
    const auto* baseFont =
        dictionary != nullptr
            ? dynamic_cast<const PDFObjectName*>(dictionary->GetObject("BaseFont"))
            : nullptr;
    if (baseFont == nullptr || baseFont->GetValue().empty())
        return font->GetName().name;
    const std::string& name = baseFont->GetValue();
    // A subset tag is six letters and a plus sign: "ABCDEF+Arial" becomes "Arial", and differently
    // tagged subsets of one font share a table entry.
    return FaceFonts::HasSubsetTag(name) ? name.substr(7) : name;
}

uint32_t RTFBuilder::ColorOf(const CPhrase& phrase) {
    const std::shared_ptr<Color>& color = phrase.params.fillColor;
    return color != nullptr ? color->ToRGB(0) : 0xFF000000u;
}

}  // namespace Core
