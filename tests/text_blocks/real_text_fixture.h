// What the tests of real files' text share: the words of a reading as both sides are
// compared, the agreement of two readings, pdfcore's, pdftotext's and mutool's readings of
// a file, LaTeX pages made by pdflatex or through dvips and ps2pdf, and pages written object
// by object.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/page_screenshot.h"
#include "tests/support/pdf_from_objects.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace RealTextSupport {

namespace fs = std::filesystem;
using CodecInterop::RunTool;

inline const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// The text with its characters composed: pdftotext writes an accent combined with its letter
// as the letter and a combining mark.
inline std::string Composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    std::string out;
    return U_SUCCESS(status) ? composed.toUTF8String(out) : text;
}

// Both sides alike: characters composed, ligature forms as their letters, control characters
// as spaces, a word broken by a hyphen at a line end joined again; then the words.
inline std::vector<std::string> Words(std::string text) {
    text = Composed(text);
    static const std::pair<const char*, const char*> kLigatures[] = {
        {"\xEF\xAC\x80", "ff"},  {"\xEF\xAC\x81", "fi"},  {"\xEF\xAC\x82", "fl"},
        {"\xEF\xAC\x83", "ffi"}, {"\xEF\xAC\x84", "ffl"}, {"\xEF\xAC\x85", "st"},
        {"\xEF\xAC\x86", "st"}};
    for (const auto& [form, letters] : kLigatures) {
        for (size_t at = text.find(form); at != std::string::npos; at = text.find(form, at))
            text.replace(at, 3, letters);
    }
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 && c != '\n')
            c = ' ';
    }
    text = std::regex_replace(text, std::regex(R"(([A-Za-z])-\s+([A-Za-z]))"), "$1$2");
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Whether our word reads as the reference's. The peers read an odd-length /ToUnicode string
// (LuaTeX maps its "tt" ligature to <740074>) as one UTF-16 unit of its first two bytes and drop
// the last ("pa\u7400erns"): such a unit, U+XX00 with XX a letter, stands for that letter and
// the one after it, and is not copied into our reading as a fault.
inline bool SameWord(const std::string& ours, const std::string& reference) {
    if (ours == reference)
        return true;
    const icu::UnicodeString a = icu::UnicodeString::fromUTF8(ours);
    const icu::UnicodeString b = icu::UnicodeString::fromUTF8(reference);
    int32_t i = 0;
    int32_t j = 0;
    while (i < a.length() && j < b.length()) {
        const char16_t unit = b[j];
        const char16_t high = unit >> 8;
        if (a[i] == unit) {
            ++i;
        } else if ((unit & 0xFF) == 0 && high < 0x80 && std::isalpha(high) && a[i] == high &&
                   i + 1 < a.length()) {
            i += 2;
        } else {
            return false;
        }
        ++j;
    }
    return i == a.length() && j == b.length();
}

// How closely two word lists agree in order: twice the longest common subsequence over the
// words of both (1 when they are the same).
inline double Agreement(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.empty() && b.empty())
        return 1.0;
    std::vector<int> previous(b.size() + 1, 0);
    std::vector<int> current(b.size() + 1, 0);
    for (const std::string& x : a) {
        for (size_t j = 0; j < b.size(); ++j)
            current[j + 1] =
                SameWord(x, b[j]) ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        std::swap(previous, current);
    }
    return 2.0 * previous[b.size()] / static_cast<double>(a.size() + b.size());
}

inline size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

inline std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class RealText : public ::testing::Test {
protected:
    // The text of pages first to last as pdfcore prints them.
    std::string Ours(const fs::path& pdf, int first, int last) {
        std::string text;
        for (int page = first; page <= last; ++page)
            text += RunTool(scratch_, {kPdfcore, "text", pdf.string(), std::to_string(page)}).out;
        return text;
    }
    std::string Poppler(const fs::path& pdf, int first = 1, int last = 1) {
        return RunTool(scratch_, {"pdftotext", "-f", std::to_string(first), "-l",
                                  std::to_string(last), pdf.string(), "-"})
            .out;
    }
    std::string Mupdf(const fs::path& pdf, int first, int last) {
        return RunTool(scratch_, {"mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf.string(),
                                  std::to_string(first) + "-" + std::to_string(last)})
            .out;
    }
    int PageCount(const fs::path& pdf) {
        const std::string info = RunTool(scratch_, {"pdfinfo", pdf.string()}).out;
        std::smatch match;
        if (!std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")))
            return 0;
        return std::stoi(match[1]);
    }

    // A LaTeX document made PDF by pdflatex, or by latex, dvips with no font map (every font a
    // bitmap Type 3 font) and ps2pdf.
    fs::path Latex(const std::string& name, const std::string& body, bool bitmaps = false,
                   const std::string& engine = "pdflatex") {
        const fs::path source = scratch_.Write(name + ".tex", body);
        const std::string folder = "-output-directory=" + scratch_.Path().string();
        const fs::path pdf = scratch_ / (name + ".pdf");
        if (!bitmaps) {
            RunTool(scratch_, {engine, "-interaction=batchmode", folder, source.string()});
            return pdf;
        }
        RunTool(scratch_, {"latex", "-interaction=batchmode", folder, source.string()});
        const fs::path ps = scratch_ / (name + ".ps");
        RunTool(scratch_, {"dvips", "-q", "-u", "/dev/null", "-o", ps.string(),
                           (scratch_ / (name + ".dvi")).string()});
        RunTool(scratch_, {"ps2pdf", ps.string(), pdf.string()});
        return pdf;
    }

    Core::Testing::ScratchFolder scratch_;
};

const char* const kProse =
    "The file was found in the office; we find the affine official figures difficult to "
    "fit, and the fluffy waffles baffle the staff. Each paragraph of macros sets its spaces by "
    "kerns in arrays, so that every word stands apart from the next one on the line. The "
    "gffile of a font is one file more.";

inline std::string Document(const std::string& preamble, const std::string& body) {
    return "\\documentclass{article}\n" + preamble + "\\begin{document}\n" + body +
           "\n\\end{document}\n";
}

// A file of the objects, numbered from 1, the first the catalog.
inline std::string PdfOf(const std::vector<std::string>& objects) {
    return PdfFromObjects::Write(objects);
}

// A page of one font, the given content and a form XObject /Fm1 of the given content.
inline std::string PageWithForm(const std::string& content, const std::string& form) {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources "
        "<< /Font << /F1 5 0 R >> /XObject << /Fm1 6 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 400 100] /Matrix [1 0 0 1 0 0] "
        "/Resources << /Font << /F1 5 0 R >> >> /Length " +
            std::to_string(form.size()) + " >>\nstream\n" + form + "\nendstream",
    };
    return PdfOf(objects);
}

}  // namespace RealTextSupport
