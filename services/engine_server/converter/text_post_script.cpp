/*
 * Turns UTF-16 text into a PostScript program. FromText joins surrogate pairs, settles the line
 * ends and feeds the code points one by one to Pages, which wraps lines, fills tabs and breaks
 * pages. After Finish has handed over the pages, each line that holds something is set at its
 * height and turned into show and glyphshow calls by LineCode. The prolog goes out first, since
 * the pages use the font and the L operator it defines.
 */
#include "services/engine_server/converter/text_post_script.h"

#include <cstdio>
#include <vector>

#include "common/strings/windows_1252.h"

namespace TextPostScript {

namespace {

constexpr std::size_t kTabWidth = 8;

// The font's encoding: the Latin-1 names of the standard ISOLatin1Encoding, with the ASCII
// quote, grave and hyphen as they are in text, and Windows-1252's characters in 0x80-0x9F.
constexpr char kProlog[] =
    "%!PS-Adobe-3.0\n"
    "%%Creator: Vorla PDF\n"
    "%%EndComments\n"
    "/VorlaEncoding ISOLatin1Encoding 256 array copy def\n"
    "VorlaEncoding 39 /quotesingle put VorlaEncoding 45 /hyphen put VorlaEncoding 96 /grave put\n"
    "[128 /Euro 130 /quotesinglbase 131 /florin 132 /quotedblbase 133 /ellipsis 134 /dagger\n"
    " 135 /daggerdbl 136 /circumflex 137 /perthousand 138 /Scaron 139 /guilsinglleft 140 /OE\n"
    " 142 /Zcaron 145 /quoteleft 146 /quoteright 147 /quotedblleft 148 /quotedblright\n"
    " 149 /bullet 150 /endash 151 /emdash 152 /tilde 153 /trademark 154 /scaron\n"
    " 155 /guilsinglright 156 /oe 158 /zcaron 159 /Ydieresis]\n"
    "aload length 2 idiv { VorlaEncoding 3 1 roll put } repeat\n"
    "/Courier findfont dup length dict begin\n"
    " { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
    " /Encoding VorlaEncoding def currentdict\n"
    "end /VorlaCourier exch definefont pop\n"
    "/L { 36 exch moveto } bind def\n"
    "%%EndProlog\n";

// A Letter page: the converter's own paper (Ghostscript's default follows the system's).
constexpr int kPageWidth = 612;
constexpr int kPageHeight = 792;
// The first baseline: 792 - 36 - 10 = 746 points, the margin and one font size below the top edge.
constexpr int kTop = kPageHeight - 36 - 10;
// The 60th line stands at 746 - 59 * 12 = 38, just above the bottom margin of 36.
constexpr int kLineHeight = 12;

using Page = std::vector<std::u32string>;

// The lines of the text on their pages.
class Pages {
public:
    void Put(char32_t c) {
        if (c == U'\n') {
            EndLine();
        } else if (c == U'\f') {
            // Text before the form feed is closed as a line; with none pending no blank line is
            // added. Two form feeds in a row leave an empty page between them.
            if (!line_.empty())
                EndLine();
            pages_.emplace_back();
        } else if (c == U'\t') {
            // At column 5 this gives 3 spaces, at column 8 a full 8. A tab stops at the right edge
            // and does not wrap: at column 88 it adds 2.
            const std::size_t spaces = kTabWidth - line_.size() % kTabWidth;
            for (std::size_t i = 0; i < spaces && line_.size() < kColumns; ++i)
                line_ += U' ';
        } else if (c >= 0x20 && (c < 0x7F || c >= 0xA0)) {
            // The wrap waits for the next character, so a line of exactly 90 followed by a line
            // end gives no blank line after it.
            if (line_.size() == kColumns)
                EndLine();
            line_ += c;
        }
    }

    // Moves the pages out, so it must be the last call on the object. At least one page is left,
    // even for an empty text.
    std::vector<Page> Finish() {
        if (!line_.empty())
            EndLine();
        // A form feed at the end starts no page of its own.
        while (pages_.size() > 1 && pages_.back().empty())
            pages_.pop_back();
        return std::move(pages_);
    }

private:
    void EndLine() {
        // The new page waits for the 61st line, so that 60 lines fill one page without an empty
        // one behind it.
        if (pages_.back().size() == kLinesPerPage)
            pages_.emplace_back();
        pages_.back().push_back(std::move(line_));
        // A moved-from string has no promised content; clearing makes it empty for the next line.
        line_.clear();
    }

    // One empty page from the start, so that back() is valid.
    std::vector<Page> pages_{1};
    std::u32string line_;
};

// One line as PostScript: runs of the font's encoding shown as strings, other characters by
// their glyph names.
std::string LineCode(const std::u32string& line) {
    std::string code;
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            code += "(" + run + ") show\n";
        run.clear();
    };
    for (char32_t c : line) {
        char byte = 0;
        if (c == U' ' || (Common::Windows1252::EncodeCodePoint(c, byte) && byte != '\0')) {
            const unsigned char b = c == U' ' ? ' ' : static_cast<unsigned char>(byte);
            // Bare, these would end, nest or escape the PostScript string.
            if (b == '(' || b == ')' || b == '\\') {
                run += '\\';
                run += static_cast<char>(b);
            } else if (b < 0x80) {
                run += static_cast<char>(b);
            } else {
                char octal[5];
                // Octal keeps the output plain ASCII: byte 0x80 becomes \200, which with its end
                // zero fills the five characters.
                std::snprintf(octal, sizeof octal, "\\%03o", b);
                run += octal;
            }
            continue;
        }
        // The run goes out before the glyph to keep the order; both operators advance the current
        // point, so the next run follows on.
        flush();
        char name[16];
        if (c > 0xFFFF)
            std::snprintf(name, sizeof name, "/u%05X", static_cast<unsigned>(c));
        else
            std::snprintf(name, sizeof name, "/uni%04X", static_cast<unsigned>(c));
        code += std::string(name) + " glyphshow\n";
    }
    flush();
    return code;
}

}  // namespace

std::string FromText(std::u16string_view text) {
    Pages pages;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its
            // partner goes on unjoined.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // A carriage return ends a line alone or before a line feed.
        if (c == U'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            c = U'\n';
        }
        if (c == 0xFEFF && i == 0)
            continue;
        pages.Put(c);
    }
    const std::vector<Page> laid = pages.Finish();
    std::string out = kProlog;
    out += "%%BeginSetup\n<< /PageSize [" + std::to_string(kPageWidth) + " " +
           std::to_string(kPageHeight) + "] >> setpagedevice\n%%EndSetup\n";
    for (std::size_t p = 0; p < laid.size(); ++p) {
        const std::string number = std::to_string(p + 1);
        out +=
            "%%Page: " + number + " " + number + "\n/VorlaCourier findfont 10 scalefont setfont\n";
        for (std::size_t l = 0; l < laid[p].size(); ++l) {
            // A blank line writes nothing but keeps its place, as the height comes from the index:
            // the third line is at 746 - 24 = 722.
            if (laid[p][l].empty())
                continue;
            out += std::to_string(kTop - static_cast<int>(l) * kLineHeight) + " L\n" +
                   LineCode(laid[p][l]);
        }
        out += "showpage\n";
    }
    out += "%%Trailer\n%%Pages: " + std::to_string(laid.size()) + "\n%%EOF\n";
    return out;
}

}  // namespace TextPostScript
