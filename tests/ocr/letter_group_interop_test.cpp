// The letters of the first group inside words on rendered pages: each box is matched to the
// character the page maker set at its place, and the table of hits is printed beside the reading
// of tesseract on the same sheets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ocr/box.h"
#include "ocr/job_holder.h"
#include "ocr/page_driver.h"
#include "ocr/pnm.h"
#include "tests/ocr/page_maker.h"

namespace Ocr {
namespace {

// Every letter of the group in lower and upper case where it has both, inside ordinary words.
const std::vector<std::string> kFirstText = {
    "hem bud Frank Mirv buffer Knuth",
    "Hume dumb NuMe fever HUNK redden",
    "much kerb Deb Verdun Bremen Ubu",
    "Ember Dude Keen vex BERN DUKE",
};
const std::string kFirstGroup = "eEfbBdDFuUvVrRmnMNhHkK";

// The second group's letters built so far, beside the first group's.
const std::vector<std::string> kSecondText = {
    "hop pod Open POP dopp", "Oboe peep Pond moon",     "OPEN pump Poe drop",
    "test Stem sets STOP",   "box Zorn fox zoom mix",   "Xmas SIX ZOOM Tess",
    "jolt Jim ink IBM this", "June mini join bit Iris", "Lola Hill LOLL fell",
    "Anna banana ALPS data", "cub Cecil cocoa COCO",    "Wall wow news swim",
    "yes YES Yoyo myth",     "gig Gogo eggs GAG",       "Quiz quiet QED aqua",
};
const std::string kSecondGroup = "oOpPtTsSxXzZiIjJLlaAcCwWyYgGQq";

// One character as the page maker placed it.
struct Glyph {
    char32_t c;
    double left, right, base;
};

// The code points of UTF-8 text (the sheets' texts are valid UTF-8).
std::u32string Decode(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (size_t k = 1; k < n && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out += c;
        i += n;
    }
    return out;
}

std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::vector<Glyph> ReadGlyphs(const std::filesystem::path& file) {
    std::vector<Glyph> glyphs;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int n = 0;
        std::string c;
        Glyph g{};
        std::getline(fields, c, '\t');
        n = std::stoi(c);
        std::getline(fields, c, '\t');
        fields >> g.left >> g.right >> g.base;
        (void)n;
        const std::u32string code = Decode(c);
        if (code.size() == 1 && code[0] != U' ') {
            g.c = code[0];
            glyphs.push_back(g);
        }
    }
    return glyphs;
}

// The glyph under the centre of a box on the nearest base line, null when none.
const Glyph* GlyphOf(const std::vector<Glyph>& glyphs, const box* b) {
    const double x = (b->x0 + b->x1) / 2.0;
    const Glyph* best = nullptr;
    for (const Glyph& g : glyphs) {
        if (x >= g.left && x < g.right && b->y1 <= g.base + (b->y1 - b->y0) &&
            (best == nullptr || std::fabs(g.base - b->y1) < std::fabs(best->base - b->y1))) {
            best = &g;
        }
    }
    return best;
}

struct Tally {
    int letters = 0;  // boxes of the group's letters
    int hits = 0;     // of them, read as their letter
    int taken = 0;    // boxes of other letters read as a letter of the group
    int sure_uv = 0;  // readings u, U, v or V of weight 100, which those shapes never give
};

Tally ReadSheet(const std::filesystem::path& sheet, const std::vector<Glyph>& glyphs,
                const std::u32string& kGroup, std::map<char32_t, std::string>* misses) {
    Tally tally;
    JobHolder job;
    CurrentJob current(job.get());
    PnmReader reader;
    reader.SetQuiet(true);
    if (reader.Read(sheet.c_str(), &job->image) < 0) {
        return tally;
    }
    // The driver's order up to the corrected readings, as the text is made from them.
    if (run_driver(job.get(), nullptr, nullptr, DriverStop::kChars) != 0) {
        return tally;
    }
    for (list_element* e = job->boxes.start.next; e != &job->boxes.stop; e = e->next) {
        const box* b = static_cast<box*>(e->data);
        for (int32_t i = 0; i < b->num_ac; ++i) {
            const uint16_t code = b->ac_code[i];
            tally.sure_uv += (code == 'u' || code == 'U' || code == 'v' || code == 'V') &&
                             b->ac_weight[i] >= 100;
        }
        const Glyph* g = b->num == -1 ? nullptr : GlyphOf(glyphs, b);
        if (g == nullptr) {
            continue;
        }
        const uint16_t read = b->num_ac > 0 ? b->ac_code[0] : kUnknown;
        if (kGroup.find(g->c) != std::u32string::npos) {
            ++tally.letters;
            if (read == static_cast<uint16_t>(g->c)) {
                ++tally.hits;
            } else if (misses != nullptr) {
                (*misses)[g->c] += read == kUnknown ? std::string("?") : Encode(read);
            }
        } else if (read != kUnknown &&
                   kGroup.find(static_cast<char32_t>(read)) != std::u32string::npos) {
            ++tally.taken;
        }
    }
    return tally;
}

// The group's letters of the known text that a reading keeps in order (the longest common
// subsequence per line), for the peer's column of the table.
int PeerHits(const std::vector<std::string>& known, const std::vector<std::string>& read,
             const std::u32string& kGroup) {
    int hits = 0;
    for (size_t l = 0; l < known.size() && l < read.size(); ++l) {
        const std::u32string a = Decode(known[l]);
        const std::u32string b = Decode(read[l]);
        // best[i][j]: group letters matched between a[0..i) and b[0..j).
        std::vector<std::vector<int>> best(a.size() + 1, std::vector<int>(b.size() + 1, 0));
        for (size_t i = 1; i <= a.size(); ++i) {
            for (size_t j = 1; j <= b.size(); ++j) {
                best[i][j] = std::max(best[i - 1][j], best[i][j - 1]);
                if (a[i - 1] == b[j - 1]) {
                    const int gain = kGroup.find(a[i - 1]) != std::u32string::npos ? 1 : 0;
                    best[i][j] = std::max(best[i][j], best[i - 1][j - 1] + gain);
                }
            }
        }
        hits += best[a.size()][b.size()];
    }
    return hits;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.find_first_not_of(" \f") != std::string::npos) {
            lines.push_back(line.substr(line.find_first_not_of('\f')));
        }
    }
    return lines;
}

// Reads the text on sheets of every font, size and resolution, prints the table of hits of
// the group's letters beside tesseract's and checks the sans fonts at 300 dpi.
void ReadSheets(const std::vector<std::string>& kText, const std::string& group,
                const std::vector<const char*>& fonts, const std::vector<int>& sizes, int percent) {
    Core::Testing::ScratchFolder scratch;
    const std::u32string kGroup = Decode(group);
    int group_letters = 0;
    for (const std::string& line : kText) {
        for (const char32_t c : Decode(line)) {
            group_letters += kGroup.find(c) != std::u32string::npos;
        }
    }
    struct Sheet {
        std::string font;
        int size, dpi;
        std::filesystem::path pgm;
        Tally tally;
        std::map<char32_t, std::string> misses;
    };
    std::vector<Sheet> sheets;
    std::string list;
    for (const char* font : fonts) {
        for (const int size : sizes) {
            for (const int dpi : {150, 300}) {
                const std::string name =
                    std::string(font) + std::to_string(size) + "-" + std::to_string(dpi);
                Testing::PageSpec spec;
                spec.lines = kText;
                spec.font = font;
                spec.size = size;
                spec.dpi = dpi;
                const std::string glyphs = (scratch / (name + ".glyphs")).string();
                spec.options = {
                    "--page",   "420", std::to_string(size * (3 * kText.size() / 2 + 3)),
                    "--margin", "10",  "--glyphs",
                    glyphs};
                Sheet sheet{font, size, dpi, Testing::MakePage(scratch, name, spec), {}, {}};
                ASSERT_FALSE(sheet.pgm.empty()) << name;
                sheet.tally = ReadSheet(sheet.pgm, ReadGlyphs(glyphs), kGroup, &sheet.misses);
                list += sheet.pgm.string() + "\n";
                sheets.push_back(sheet);
            }
        }
    }
    // One tesseract run over all sheets; its pages are parted by form feeds. One thread: its
    // threads wait for each other by spinning, which on a busy machine takes minutes.
    const auto list_file = scratch.Write("sheets.txt", list);
    const CodecInterop::ToolResult peer = CodecInterop::RunTool(
        scratch, {"env", "OMP_THREAD_LIMIT=1", "tesseract", list_file.string(), "-", "--psm", "6"});
    ASSERT_EQ(peer.exitCode, 0) << peer.err;
    std::vector<std::string> pages;
    std::string page;
    for (const char c : peer.out) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    if (!page.empty()) {
        pages.push_back(page);
    }

    std::printf("%-16s %4s %4s  %-14s %-9s %s\n", "font", "pt", "dpi", "ours", "tesseract",
                "misses (letter: read as)");
    std::map<std::string, Tally> sans300;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const Sheet& s = sheets[i];
        const int peer_hits = i < pages.size() ? PeerHits(kText, SplitLines(pages[i]), kGroup) : 0;
        std::string misses;
        for (const auto& [letter, read] : s.misses) {
            misses += Encode(letter) + ":" + read + " ";
        }
        std::printf("%-16s %4d %4d  %3d/%-3d (%2d) %3d/%-5d %s\n", s.font.c_str(), s.size, s.dpi,
                    s.tally.hits, s.tally.letters, s.tally.taken, peer_hits, group_letters,
                    misses.c_str());
        EXPECT_EQ(s.tally.sure_uv, 0) << s.font << " " << s.size << " " << s.dpi;
        if (s.dpi == 300 && s.font.find("Sans") != std::string::npos) {
            Tally& t = sans300[s.font];
            t.letters += s.tally.letters;
            t.hits += s.tally.hits;
            t.taken += s.tally.taken;
        }
    }
    // The sans fonts at 300 dpi: nine of ten of the group's letter boxes read right.
    ASSERT_EQ(sans300.size(), 2u);
    for (const auto& [font, t] : sans300) {
        EXPECT_GE(t.letters, static_cast<int>(sizes.size()) * group_letters * 9 / 10)
            << font << ": boxes lost";
        EXPECT_GE(t.hits * 100, t.letters * percent) << font;
    }
}

// One set of sheets for both groups: rendering and tesseract take the time.
TEST(OcrLetterGroupInterop, LettersInsideWordsBesideTesseract) {
    std::vector<std::string> text = kFirstText;
    text.insert(text.end(), kSecondText.begin(), kSecondText.end());
    ReadSheets(text, kFirstGroup + kSecondGroup,
               {"DejaVuSans", "LiberationSans", "DejaVuSerif", "LiberationSerif"}, {10, 12, 16},
               90);
}

// Numbers as printed text has them: prices, times, telephone numbers, years.
const std::vector<std::string> kNumbers = {
    "1,234.50 12:30 0987",
    "(34) 915 678 901",
    "2026 4711 50 365",
    "8 16 32 64 128 256",
};

TEST(OcrLetterGroupInterop, DigitsBesideTesseract) {
    ReadSheets(kNumbers, "0123456789",
               {"DejaVuSans", "LiberationSans", "DejaVuSerif", "LiberationSerif", "LiberationMono"},
               {10, 12}, 95);
}

// Brackets and signs, set apart, and as prices, telephone numbers and percentages have them.
const std::vector<std::string> kSymbols = {
    "( ) [ ] { } < > / \\ + $",
    "& ? ! * @ \u00a7 \u00df \u00e6 \u00c6 \u00f8 \u00d8 \u00a2",
    "\u20ac \u00e7 \u00c7 # \u2022 | % \u03a9 \ufb00",
    "1,234.50 \u20ac 12:30 (+34) 915 678 901",
    "50 % 12 $ [3] {7} 1/2 4 & 5",
};
const std::string kSymbolGroup =
    "()[]{}<>/"
    "\\+$&?!*@\u00a7\u00df\u00e6\u00c6\u00f8\u00d8\u00a2\u20ac\u00e7\u00c7#\u2022|%\u03a9\ufb00";

// Half of the sign boxes of the sans fonts at 300 dpi are read right (tesseract: about two
// thirds). What is lost is printed: the parts of '%' are boxes of their own, '|' reaching below
// the x-height, round bullets and '{' (read as '(' with 100) are what the recognisers leave,
// and earlier rows are sure of some signs ('€' as f, '#' as K, '*' as X).
TEST(OcrLetterGroupInterop, SymbolsBesideTesseract) {
    ReadSheets(kSymbols, kSymbolGroup,
               {"DejaVuSans", "LiberationSans", "DejaVuSerif", "LiberationSerif", "LiberationMono"},
               {10, 12}, 50);
}

}  // namespace
}  // namespace Ocr
