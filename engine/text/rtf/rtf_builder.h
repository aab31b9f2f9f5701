#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

class CPhrase;
class PhraseGlyph;

// Writes the runs of a text selection as an RTF document: a font table and a colour table
// collected from the runs, and every run as one group with its font, size and colour. Every
// character is written as a Unicode escape, so the document is pure ASCII. The selection's
// first and last run are trimmed to its first and last character. Runs and characters belong
// to their page and must outlive the builder.
class RTFBuilder {
public:
    // One element of what the copy hands over: a run, or a line break (whose run only adds
    // its font and colour to the tables).
    struct PhraseEntry {
        CPhrase* phrase = nullptr;
        bool isBreak = false;
    };

    // A label with one marked part (a bold group in the tree's labels) split into the text
    // before the part, the part and the text after it, with the escapes of
    // EscapeSpecialChars undone.
    class StringOfThreeParts final {
    public:
        StringOfThreeParts(std::u16string_view source, std::u16string_view opening,
                           std::u16string_view closing);
        // Appends to the three parts; each marker is taken once, in order, and an empty
        // marker is found nowhere.
        virtual void Split(std::u16string_view source, std::u16string_view opening,
                           std::u16string_view closing);

        std::u16string before;
        std::u16string marked;
        std::u16string after;
    };

    RTFBuilder(const CPhrase* firstPhrase, const CPhrase* lastPhrase, const PhraseGlyph* firstChar,
               const PhraseGlyph* lastChar);
    virtual ~RTFBuilder() = default;

    // "{\rtf", the font table, the colour table, every entry, "}".
    std::string Build(const std::vector<PhraseEntry>& entries);
    // Each run's font, then its colour, in order.
    void CollectFontsAndColors(const std::vector<CPhrase*>& phrases);
    // The name's index, the name appended when it is new.
    int32_t AddFont(const std::string& name);
    // Appended when no entry has the same red, green and blue.
    void AddColor(uint32_t color);
    // -1 when absent.
    int32_t GetFontIndex(const CPhrase& phrase) const;
    int32_t GetColorIndex(const CPhrase& phrase) const;
    std::string GetFontTable() const;
    std::string GetColorTable() const;
    // "\par" for a break; otherwise the run's group: font, half-point size, colour and text.
    std::string GetPhraseRTF(const CPhrase& phrase, bool isBreak) const;

    // "\u" and each UTF-16 unit as an unsigned decimal of at least four digits, then the
    // fallback: for printable ASCII other than a backslash or a brace a space and the
    // character itself, else "?".
    static std::string EncodeUnicode(std::u16string_view text);
    // A backslash or a brace: the characters that take a backslash before them.
    static bool IsSpecialChar(char16_t character) {
        return character == u'\\' || character == u'{' || character == u'}';
    }
    // Appends the character, with a backslash before a special one.
    static void AppendEscaped(std::u16string& target, char16_t character);
    static void EscapeSpecialChars(std::u16string_view text, std::u16string& output);
    // EscapeSpecialChars undone, after the output.
    static void UnescapeSpecialChars(std::u16string_view text, std::u16string& output);

    // The name a run's font goes by in the font table.
    static std::string FontNameOf(const CPhrase& phrase);
    // The run's fill colour as 0xAARRGGBB; black when it has none.
    static uint32_t ColorOf(const CPhrase& phrase);
    // The text a run's group shows: from the selection's first character in the first run,
    // up to its last character in the first or last run, each as its Unicode value; any other
    // run's whole text (code 0 as a space).
    std::u16string RunText(const CPhrase& phrase) const;

protected:
    const CPhrase* firstPhrase_;
    const CPhrase* lastPhrase_;
    const PhraseGlyph* firstChar_;
    const PhraseGlyph* lastChar_;

private:
    std::vector<uint32_t> colors_;
    std::vector<std::string> fontNames_;
};

}  // namespace Core
