// Files written by qpdf and Ghostscript, read by the tokenizer: every object found at the
// offset qpdf reports must give the same tokens as qpdf's own printing of that object, and the
// cross-reference table must give the offsets qpdf reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/parser/tokens.h"
#include "tests/parser/pdf_syntax_canonical.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using Testing::Canonical;
using Testing::LooksLike;
using Testing::NextIs;
using Testing::ObjectTokens;
using Testing::ScratchFolder;

// Runs a program with its standard output going to a file; answers its exit status.
int RunProgram(std::vector<std::string> arguments, const std::filesystem::path& output) {
    // A folder of its own for each call, so the intermediate file "out" cannot clash with the
    // files in the caller's folder.
    const ScratchFolder scratch;
    const CodecInterop::ToolResult result = CodecInterop::RunTool(scratch, arguments);
    scratch.Write("out", result.out);
    // Overwriting is needed because callers pass the same path again and again: object.txt is
    // rewritten for each object and log.txt for each command of a test.
    std::filesystem::copy_file(scratch / "out", output,
                               std::filesystem::copy_options::overwrite_existing);
    return result.exitCode;
}

// qpdf answers 3 when it succeeded with warnings.
bool Succeeded(int status) {
    return status == 0 || status == 3;
}

MemoryInputBuffer BufferOf(std::string_view bytes) {
    return MemoryInputBuffer(bytes);
}

// Where an object stands and its generation, in 64 bits because Load_Token_Int delivers its values
// in an int64_t.
struct XrefEntry {
    int64_t offset;
    int64_t generation;
};

// "N/G: uncompressed; offset = X" lines of qpdf --show-xref.
std::map<int64_t, XrefEntry> QpdfOffsets(const ScratchFolder& scratch,
                                         const std::filesystem::path& pdf) {
    std::filesystem::path listing = scratch / "xref.txt";
    EXPECT_TRUE(Succeeded(RunProgram({"qpdf", "--show-xref", pdf.string()}, listing)));
    std::map<int64_t, XrefEntry> offsets;
    std::istringstream lines(ScratchFolder::Read(listing));
    std::string line;
    while (std::getline(lines, line)) {
        long long number = 0;
        long long generation = 0;
        long long offset = 0;
        // Three conversions are required, so a line for an object in an object stream stops at
        // "compressed" after two and is left out: such an object has no offset of its own. "7/0:
        // uncompressed; offset = 512" gives offsets[7] = {512, 0}.
        if (std::sscanf(line.c_str(), "%lld/%lld: uncompressed; offset = %lld", &number,
                        &generation, &offset) == 3) {
            offsets[number] = {offset, generation};
        }
    }
    return offsets;
}

// Covers the objects that stand at their own offset. Callers pass files without object streams,
// since objects inside one would go unchecked without a failure.
void CheckObjectsAgainstQpdf(const ScratchFolder& scratch, const std::filesystem::path& pdf) {
    std::string file = ScratchFolder::Read(pdf);
    std::map<int64_t, XrefEntry> offsets = QpdfOffsets(scratch, pdf);
    // An empty or unreadable listing would otherwise leave the loop below with nothing to do and
    // the check would pass.
    ASSERT_GE(offsets.size(), 3u);
    for (const auto& [number, entry] : offsets) {
        SCOPED_TRACE("object " + std::to_string(number));
        MemoryInputBuffer buffer = BufferOf(file);
        // The offset counts from the start of the file, so every object gets a fresh buffer;
        // continuing in the previous one would add the two positions.
        buffer.Skip(entry.offset);
        int64_t value = -1;
        ASSERT_TRUE(CToken::Load_Token_Int(buffer, value));
        EXPECT_EQ(value, number);
        ASSERT_TRUE(CToken::Load_Token_Int(buffer, value));
        EXPECT_EQ(value, entry.generation);
        // The "N G obj" header has to be consumed here, because qpdf prints the object without it.
        // What ObjectTokens reads next starts at the same token as qpdf's text. For a stream it
        // stops at the stream keyword, which leaves the dictionary.
        ASSERT_TRUE(NextIs(buffer, TK_Keyword, CToken::KW_Obj));
        std::vector<std::string> ours = ObjectTokens(buffer);

        std::filesystem::path shown = scratch / "object.txt";
        ASSERT_TRUE(Succeeded(
            RunProgram({"qpdf", "--show-object=" + std::to_string(number), pdf.string()}, shown)));
        std::string printed = ScratchFolder::Read(shown) + "\n";
        // A stream is shown as a line saying so, then its dictionary.
        if (printed.starts_with("Object is stream.")) {
            // Removes the announcement up to and including its line end. The newline added above
            // guarantees that find succeeds, even if the announcement were the only line.
            printed.erase(0, printed.find('\n') + 1);
        }
        MemoryInputBuffer qpdfBuffer = BufferOf(printed);
        EXPECT_EQ(Canonical(ours), Canonical(ObjectTokens(qpdfBuffer)));
    }
}

// The strings of a JSON text that start with a slash: the names of qpdf's JSON output (its
// other strings start with "u:" or "b:" or are references). Escapes below U+0080 only.
std::set<std::string> JsonNames(std::string_view json) {
    std::set<std::string> names;
    // The outer loop looks for an opening quote and the inner one runs to the closing quote, where
    // it leaves i, so the next step starts behind the string. Keys and values are treated alike,
    // because PDF names occur as both.
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '"') {
            continue;
        }
        std::string text;
        bool ascii = true;
        for (++i; i < json.size() && json[i] != '"'; ++i) {
            char c = json[i];
            if (c == '\\' && i + 1 < json.size()) {
                char e = json[++i];
                if (e == 'u' && i + 4 < json.size()) {
                    unsigned code = std::stoul(std::string(json.substr(i + 1, 4)), nullptr, 16);
                    i += 4;
                    // Tested before the code is narrowed to a char. Otherwise 0x141 would be cut
                    // to 0x41 and pass for an 'A'.
                    ascii = ascii && code < 0x80;
                    c = static_cast<char>(code);
                } else {
                    // Escapes without a case of their own, such as the quote, the backslash and
                    // the slash, stand for themselves.
                    c = e == 'n'   ? '\n'
                        : e == 'r' ? '\r'
                        : e == 't' ? '\t'
                        : e == 'b' ? '\b'
                        : e == 'f' ? '\f'
                                   : e;
                }
            }
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            text.push_back(c);
        }
        // Names with a character outside ASCII are dropped here, and collect in
        // CheckNamesAgainstQpdfJson drops them on the tokenizer's side too. The two filters must
        // stay alike, or the sets differ.
        if (ascii && text.starts_with("/")) {
            names.insert(text);
        }
    }
    return names;
}

// Every name of the objects qpdf lists and of the last trailer, as the tokenizer reads them,
// against the decoded names of qpdf's JSON.
void CheckNamesAgainstQpdfJson(const ScratchFolder& scratch, const std::filesystem::path& pdf) {
    std::string file = ScratchFolder::Read(pdf);
    std::set<std::string> ours;
    auto collect = [&ours](InputBuffer& buffer) {
        for (const std::string& token : ObjectTokens(buffer)) {
            // ObjectTokens puts a slash in front of names and "string:" in front of strings, so a
            // string whose own bytes begin with a slash is not taken for a name.
            if (token.starts_with("/") && std::all_of(token.begin(), token.end(), [](char c) {
                    return static_cast<unsigned char>(c) < 0x80;
                })) {
                ours.insert(token);
            }
        }
    };
    for (const auto& [number, entry] : QpdfOffsets(scratch, pdf)) {
        MemoryInputBuffer buffer = BufferOf(file);
        buffer.Skip(entry.offset);
        ASSERT_TRUE(NextIs(buffer, TK_Int));
        ASSERT_TRUE(NextIs(buffer, TK_Int));
        ASSERT_TRUE(NextIs(buffer, TK_Keyword, CToken::KW_Obj));
        collect(buffer);
    }
    // The search goes for the keyword of a classic trailer. A file whose cross-reference data is a
    // stream has none and stops here.
    size_t trailer = file.rfind("trailer");
    ASSERT_NE(trailer, std::string::npos);
    std::string tail = file.substr(trailer + 7);
    // Cut before startxref because ObjectTokens ends only at endobj, stream or the end of the
    // data, and would otherwise read on past the dictionary.
    MemoryInputBuffer trailerBuffer = BufferOf(tail.substr(0, tail.find("startxref")));
    collect(trailerBuffer);

    std::filesystem::path json = scratch / "objects.json";
    ASSERT_TRUE(Succeeded(RunProgram({"qpdf", "--json=2", "--json-key=qpdf", pdf.string()}, json)));
    // These are sets, so the check shows that the same names occur, not how often or where.
    EXPECT_EQ(ours, JsonNames(ScratchFolder::Read(json)));
}

// Reads the classic cross-reference table after the last "startxref" the way the reader
// does, and compares it with qpdf's listing.
void CheckXrefTableAgainstQpdf(const ScratchFolder& scratch, const std::filesystem::path& pdf) {
    std::string file = ScratchFolder::Read(pdf);
    size_t keyword = file.rfind("startxref");
    ASSERT_NE(keyword, std::string::npos);
    MemoryInputBuffer tail = BufferOf(file);
    // Steps over the 9 characters of "startxref" to the number behind it, which is the table's
    // offset from the start of the file; a second buffer is then opened to go there.
    tail.Skip(static_cast<int64_t>(keyword + 9));
    int64_t xref = 0;
    ASSERT_TRUE(CToken::Load_Token_Int(tail, xref));

    MemoryInputBuffer buffer = BufferOf(file);
    buffer.Skip(xref);
    ASSERT_TRUE(NextIs(buffer, TK_Keyword, CToken::KW_Xref));
    std::map<int64_t, XrefEntry> ours;
    // Each round reads one subsection, a line "first count" followed by count entries. LooksLike
    // only peeks, so the first number is still there to be read, and the trailer keyword that ends
    // the loop is still there for the check below.
    while (LooksLike(buffer, TK_Int)) {
        int64_t first = 0;
        int64_t count = 0;
        ASSERT_TRUE(CToken::Load_Token_Int(buffer, first));
        ASSERT_TRUE(CToken::Load_Token_Int(buffer, count));
        for (int64_t i = 0; i < count; ++i) {
            // Each entry is 20 bytes: offset, generation, type and a two-byte line end.
            uint8_t entry[20];
            ASSERT_EQ(buffer.ReadBytes(entry, sizeof entry), 20u);
            // A buffer over this entry alone, so a malformed number cannot run on into the next
            // entry.
            MemoryInputBuffer fields(entry, sizeof entry);
            int64_t offset = 0;
            int64_t generation = 0;
            ASSERT_TRUE(CToken::Load_Token_Int(fields, offset));
            ASSERT_TRUE(CToken::Load_Token_Int(fields, generation));
            // The type letter follows 10 digits of offset, a space, 5 digits of generation and a
            // space: 10 + 1 + 5 + 1 = 17, as in "0000000015 00000 n".
            size_t position = 17;
            int32_t inUse = -1;
            ASSERT_TRUE(CToken::Load_Token_nf(entry, sizeof entry, position, inUse));
            if (inUse == 1) {
                // The object number is not stored in the entry but follows from its place: in a
                // subsection "3 2" the entries belong to objects 3 and 4. Free entries are skipped
                // because qpdf's listing holds in-use objects only.
                ours[first + i] = {offset, generation};
            }
        }
    }
    EXPECT_TRUE(LooksLike(buffer, TK_Keyword, CToken::KW_Trailer));
    std::map<int64_t, XrefEntry> theirs = QpdfOffsets(scratch, pdf);
    // With equal sizes, finding each of qpdf's entries in ours proves the two tables the same. The
    // sizes must be compared first, as the operator[] below inserts an entry for a number that
    // ours lacks.
    ASSERT_EQ(ours.size(), theirs.size());
    for (const auto& [number, entry] : theirs) {
        EXPECT_EQ(ours[number].offset, entry.offset) << number;
        EXPECT_EQ(ours[number].generation, entry.generation) << number;
    }
}

// Syntax that stresses the tokenizer; qpdf repairs the cross-reference table.
constexpr std::string_view kHandMade =
    "%PDF-1.4\n"
    "1 0 obj\n<</Type/Catalog/Pages 2 0 R/Names 4 0 R>>\nendobj\n"
    "2 0 obj\n<</Type/Pages/Kids[3 0 R]/Count 1>>\nendobj\n"
    "3 0 obj\n<</Type/Page/Parent 2 0 R/MediaBox[0 0 612.5 792]/Rotate -0"
    "/UserUnit 1.>>\nendobj\n"
    "4 0 obj\n<</A#20B (a\\(b\\)c\\\\ \\101\\0123\\777 nested (x (y)) line\\\r\nend)"
    "/Hex<4869 21\n0a>/Empty()/EmptyHex<>/Reals[-.5 +7 0.000001 123456.7890625 -12.25]"
    "/Flags[true false null]/Odd#2FName#28x#29/High#E9t\xe9/Deep[[[[<<>>]]]]"
    "%a comment\n/Ref 3 0 R>>\nendobj\n"
    "trailer\n<</Root 1 0 R/Size 5>>\n%%EOF\n";

TEST(TokenizerInterop, ReadsObjectsWrittenByQpdf) {
    ScratchFolder scratch;
    std::filesystem::path source = scratch.Write("hand.pdf", kHandMade);
    std::filesystem::path pdf = scratch / "qpdf.pdf";
    std::filesystem::path log = scratch / "log.txt";
    // The hand-made text has no table and no startxref, so qpdf rebuilds both and may answer 3,
    // which Succeeded accepts. The checks then run on qpdf's output, whose offsets are right, and
    // not on the source.
    ASSERT_TRUE(Succeeded(RunProgram({"qpdf", source.string(), pdf.string()}, log)));
    CheckObjectsAgainstQpdf(scratch, pdf);
    CheckXrefTableAgainstQpdf(scratch, pdf);
    CheckNamesAgainstQpdfJson(scratch, pdf);

    std::filesystem::path qdf = scratch / "qdf.pdf";
    ASSERT_TRUE(Succeeded(RunProgram({"qpdf", "--qdf", source.string(), qdf.string()}, log)));
    // The same objects in QDF layout, where qpdf spreads the syntax over many lines and adds
    // comments. The tokenizer has to give equal results for both layouts.
    CheckObjectsAgainstQpdf(scratch, qdf);
    CheckXrefTableAgainstQpdf(scratch, qdf);
    CheckNamesAgainstQpdfJson(scratch, qdf);
}

TEST(TokenizerInterop, ReadsObjectsWrittenByGhostscript) {
    ScratchFolder scratch;
    // Three pages with links, outline entries and document information, so that the file holds
    // nested dictionaries, arrays, real numbers and strings with octal and parenthesis escapes.
    std::filesystem::path ps = scratch.Write(
        "page.ps",
        "%!PS\n/Helvetica findfont 12 scalefont setfont\n"
        "[ /Title (Caf\\351 \\(1\\)) /Author (T\\374ster) /DOCINFO pdfmark\n"
        "1 1 3 { pop [ /Rect [ 10 10 200 40 ] /Border [ 0 0 1 ] /Action << /Subtype /URI "
        "/URI (https://example.org/a b) >> /Subtype /Link /ANN pdfmark\n"
        "72 720 moveto (Hello, world) show\n"
        "[ /Title (Chapter) /Page 1 /View [ /XYZ 0 792 1.5 ] /OUT pdfmark showpage } for\n");
    std::filesystem::path raw = scratch / "gs.pdf";
    std::filesystem::path log = scratch / "log.txt";
    // Ghostscript must answer exactly 0; reading 3 as success with warnings is a convention of
    // qpdf's.
    ASSERT_EQ(RunProgram({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                          "-sOutputFile=" + raw.string(), ps.string()},
                         log),
              0);
    // Plain objects and a classic table, so that every object stands at its own offset.
    std::filesystem::path pdf = scratch / "plain.pdf";
    // CheckXrefTableAgainstQpdf expects the xref keyword at the startxref offset, and
    // CheckNamesAgainstQpdfJson expects a trailer keyword. Both would stop at a cross-reference
    // stream.
    ASSERT_TRUE(Succeeded(
        RunProgram({"qpdf", "--object-streams=disable", raw.string(), pdf.string()}, log)));
    CheckObjectsAgainstQpdf(scratch, pdf);
    CheckXrefTableAgainstQpdf(scratch, pdf);
    CheckNamesAgainstQpdfJson(scratch, pdf);
    CheckNamesAgainstQpdfJson(scratch, pdf);
}

}  // namespace
}  // namespace Core
