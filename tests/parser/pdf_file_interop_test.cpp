// Files written by Ghostscript, qpdf, poppler and MuPDF, read by the file reader: every object
// loads with its stream data, the object count is the one qpdf lists, and selected objects and
// page contents are those qpdf shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/parser/pdf_syntax_canonical.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::Canonical;
using Testing::ObjectTokens;
using Testing::ScratchFolder;

bool Succeeded(const CodecInterop::ToolResult& result) {
    return result.exitCode == 0 || result.exitCode == 3;  // qpdf: 3 is success with warnings
}

// One PDF under test. The name goes into SCOPED_TRACE, so that a failure tells which writer's file
// it came from; the reader under test opens path, while qpdf is run on ForQpdf().
struct Variant {
    std::string name;
    std::filesystem::path path;
    // The file qpdf is asked about: itself, unless qpdf cannot read it (it looks for
    // "startxref" only near the end of a file).
    std::filesystem::path reference;

    // An empty reference means "ask qpdf about the file itself", so a variant made from a name and
    // a path needs nothing more. The third member is set where the bytes around the document
    // differ but its objects and their numbers do not.
    const std::filesystem::path& ForQpdf() const { return reference.empty() ? path : reference; }
};

// Six pages of 60 lines, with baselines from 1 * 12 + 40 = 52 up to 60 * 12 + 40 = 760 points. The
// tests demand more than 20 objects and more than 3 streams of every variant, so a much shorter
// text here could fall below those floors on a machine without manual pages.
constexpr std::string_view kPages = R"(%!PS
/Times-Roman findfont 11 scalefont setfont
1 1 6 {
  /page exch def
  1 1 60 { 12 mul 40 add 60 exch moveto (Lines of text on a page, with numbers 12 and -3.5.) show } for
  showpage
} for
)";

// The source file and its rewrites, made once for all tests.
class PdfFileInterop : public ::testing::Test {
protected:
    // The external programs run here, before the first test, and the tests then read the files
    // made. ps2pdf comes first because the other tools rewrite its output, and the prefix and
    // suffix variants in turn need the object-stream file that qpdf has written by then.
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>();
        const ScratchFolder& s = *scratch_;
        const auto postscript = s / "manual.ps";
        // A manual page as PostScript; where manual pages are not installed, pages of text
        // written here.
        const CodecInterop::ToolResult manual = RunTool(s, {"man", "-Tps", "ls"});
        s.Write("manual.ps",
                manual.exitCode == 0 && !manual.out.empty() ? manual.out : std::string(kPages));
        const auto source = s / "gs.pdf";
        ASSERT_EQ(RunTool(s, {"ps2pdf", postscript.string(), source.string()}).exitCode, 0);
        variants_ =
            std::make_unique<std::vector<Variant>>(std::vector<Variant>{{"ps2pdf", source}});
        // Appends the output path as the last argument, where qpdf, pdftocairo and mutool clean
        // expect it; a tool that takes its output through an option would not fit. The ASSERT
        // leaves only this lambda, so a failing tool is recorded and the remaining rewrites are
        // still tried.
        const auto add = [&](const std::string& name, std::vector<std::string> command) {
            const auto target = s / (name + ".pdf");
            command.push_back(target.string());
            const CodecInterop::ToolResult result = RunTool(s, command);
            ASSERT_TRUE(Succeeded(result)) << name << ": " << result.err;
            variants_->push_back({name, target});
        };
        // Each rewrite exercises another way to find objects: here many objects lie inside object
        // streams, and the cross-reference data is a stream itself. Linearizing splits that data
        // into two sections, and QDF mode leaves streams uncompressed.
        add("qpdf-object-streams", {"qpdf", "--object-streams=generate", source.string()});
        add("qpdf-linearized", {"qpdf", "--linearize", source.string()});
        add("qpdf-qdf", {"qpdf", "--qdf", source.string()});
        add("pdftocairo", {"pdftocairo", "-pdf", source.string()});
        add("mutool-clean", {"mutool", "clean", source.string()});
        // The object-stream file with bytes before its header and after its end.
        const std::string bytes = ScratchFolder::Read(s / "qpdf-object-streams.pdf");
        // 100 '#' characters and a newline put the %PDF- header at offset 101, so the offsets
        // stored in the file are 101 less than the real file positions. The prefix must stay below
        // the 256 bytes in which the reader looks for a header, and the "header offset: 101"
        // expected of pdfcore follows from its length.
        variants_->push_back(
            {"prefix", s.Write("prefix.pdf", std::string(100, '#') + "\n" + bytes)});
        variants_->push_back({"suffix",
                              s.Write("suffix.pdf", bytes + std::string(70000, ' ') + "\n"),
                              s / "qpdf-object-streams.pdf"});
    }
    static void TearDownTestSuite() {
        variants_.reset();
        scratch_.reset();
        variants_ = nullptr;
        scratch_ = nullptr;
    }

    // Static, because gtest makes a new fixture object for each test while these files serve them
    // all. The variants' paths lie in this folder, and tests may add files to it but must leave
    // the variants as they are.
    inline static std::unique_ptr<ScratchFolder> scratch_;
    inline static std::unique_ptr<std::vector<Variant>> variants_;
};

// The in-use entries qpdf lists: "N/G: uncompressed; offset = X" and
// "N/G: compressed; stream = S, index = I".
std::map<uint32_t, uint16_t> QpdfObjects(const ScratchFolder& scratch,
                                         const std::filesystem::path& pdf) {
    const CodecInterop::ToolResult result = RunTool(scratch, {"qpdf", "--show-xref", pdf.string()});
    EXPECT_TRUE(Succeeded(result)) << result.err;
    std::map<uint32_t, uint16_t> objects;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned number = 0;
        unsigned generation = 0;
        char kind[16] = {};
        // All three fields must match, which drops warnings and other lines. The set [a-z] stops
        // at the semicolon, and the width 15 leaves room for the terminating zero in kind. "12/0:
        // compressed; stream = 5, index = 3" gives 12, 0 and "compressed", and so objects[12] = 0.
        if (std::sscanf(line.c_str(), "%u/%u: %15[a-z]", &number, &generation, kind) == 3 &&
            (std::string(kind) == "uncompressed" || std::string(kind) == "compressed")) {
            objects[number] = static_cast<uint16_t>(generation);
        }
    }
    return objects;
}

// Writes the object back as PDF syntax, so a comparison built on this covers both the parser and
// Save. The newline ends the last token, as the one added to qpdf's output does.
std::string SyntaxOf(PDFObject& object) {
    CMemory_Output_Buffer out;
    object.Save(out);
    return out.GetString() + "\n";
}

// Both sides of a comparison go through the same tokenizer and the same canonical form. "<</B 2/A
// 1>>" and "<< /A 1 /B 2 >>" therefore give equal text, while a changed value or a missing key
// does not.
std::string CanonicalText(std::string text) {
    MemoryInputBuffer buffer(text);
    return Canonical(ObjectTokens(buffer));
}

// Answers 0 for a null pointer, a non-dictionary, a missing key and a value that is not a
// reference. 0 can stand for "none" because object number 0 heads the free list and is not an
// in-use object.
uint32_t ReferencedNumber(PDFObject* dictionary, std::string_view key) {
    if (dictionary == nullptr || dictionary->GetType() != EPOT_Dictionary) {
        return 0;
    }
    PDFObject* value = static_cast<PDFObjectDictionary*>(dictionary)->GetObject(key);
    return value != nullptr && value->GetType() == EPOT_Reference
               ? value->AsReference()->GetObjectNumber()
               : 0;
}

TEST_F(PdfFileInterop, EveryObjectLoadsAsQpdfListsIt) {
    for (const Variant& variant : *variants_) {
        SCOPED_TRACE(variant.name);
        PDFFile file;
        ASSERT_NO_THROW(file.Load(variant.path));
        const std::map<uint32_t, uint16_t> listed = QpdfObjects(*scratch_, variant.ForQpdf());
        // Without this floor, a listing that could not be parsed and a table that came out empty
        // would compare equal and the test would pass with nothing loaded.
        ASSERT_GT(listed.size(), 20u);
        std::map<uint32_t, uint16_t> ours;
        file.GetXrefTable()->ForEachEntry([&ours](uint32_t number, const XrefEntry& entry) {
            if (entry.type == 1 || entry.type == 2) {
                // Type 1 is an object at its own offset, with a generation of its own. Type 2 is
                // an object inside an object stream, whose generation is 0 by definition.
                ours[number] = entry.type == 1 ? entry.generation : 0;
            }
        });
        // Comparing whole maps catches objects missing on either side as well as wrong
        // generations.
        EXPECT_EQ(ours, listed);
        size_t streams = 0;
        for (const auto& [number, generation] : ours) {
            PDFObject* object = file.LoadObjByRef(PDFObjectReference(number, generation));
            // A comparison of pointers: getting the shared null object for a number that the table
            // lists as in use counts as a failure to load. It also guards the dereference below.
            ASSERT_NE(object, PDFFile::NullObject()) << "object " << number;
            if (object->GetType() == EPOT_Stream) {
                ++streams;
                auto& stream = static_cast<PDFObjectStream&>(*object);
                EXPECT_TRUE(file.LoadStreamData(stream)) << "stream " << number;
                // Releases this stream's data before the next one is loaded, so the loop does not
                // hold the data of the whole document at once.
                stream.FreeData();
            }
        }
        EXPECT_GT(streams, 3u);
    }
}

TEST_F(PdfFileInterop, CatalogPagesAndContentsAreWhatQpdfShows) {
    for (const Variant& variant : *variants_) {
        SCOPED_TRACE(variant.name);
        PDFFile file;
        file.Load(variant.path);
        // The chain starts at the trailer's Root and goes through Pages and Kids to the first
        // page. Generation 0 is assumed for each object on the way, unlike in the test above,
        // which uses the generations from the table.
        const uint32_t root = file.GetXrefTable()->GetRoot()->AsReference()->GetObjectNumber();
        PDFObject* catalog = file.LoadObjByRef(PDFObjectReference(root, 0));
        const uint32_t pages = ReferencedNumber(catalog, "Pages");
        ASSERT_NE(pages, 0u);
        PDFObject* tree = file.LoadObjByRef(PDFObjectReference(pages, 0));
        ASSERT_EQ(tree->GetType(), EPOT_Dictionary);
        auto* kids = static_cast<PDFObjectDictionary*>(tree)->GetObject("Kids");
        ASSERT_NE(kids, nullptr);
        ASSERT_EQ(kids->GetType(), EPOT_Array);
        // The first kid may be a page or an inner node of the page tree. An inner node has no
        // Contents, so contents becomes 0 and the stream comparison below is skipped; the same
        // happens when Contents is an array.
        const uint32_t page =
            static_cast<PDFObjectArray*>(kids)->Get(0)->AsReference()->GetObjectNumber();
        PDFObject* pageObject = file.LoadObjByRef(PDFObjectReference(page, 0));
        const uint32_t contents = ReferencedNumber(pageObject, "Contents");

        for (uint32_t number : {root, pages, page}) {
            SCOPED_TRACE("object " + std::to_string(number));
            const CodecInterop::ToolResult shown = RunTool(
                *scratch_,
                {"qpdf", "--show-object=" + std::to_string(number), variant.ForQpdf().string()});
            ASSERT_TRUE(Succeeded(shown)) << shown.err;
            EXPECT_EQ(CanonicalText(SyntaxOf(*file.LoadObjByRef(PDFObjectReference(number, 0)))),
                      CanonicalText(shown.out + "\n"));
        }
        if (contents != 0) {
            const CodecInterop::ToolResult data =
                RunTool(*scratch_, {"qpdf", "--show-object=" + std::to_string(contents),
                                    "--filtered-stream-data", variant.ForQpdf().string()});
            ASSERT_TRUE(Succeeded(data)) << data.err;
            PDFObjectStream* stream = file.Load_Source_Stream(PDFObjectReference(contents, 0));
            // qpdf is asked for the data after its filters, so the two can be compared only when
            // our side is decoded as well; stopping here keeps still encoded bytes from showing up
            // as a content difference.
            ASSERT_EQ(stream->GetDataState(), StreamDataState::Decoded);
            // Built from pointer and size, since stream data may hold zero bytes and has no
            // terminator.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()),
                                  stream->GetDataSize()),
                      data.out);
            stream->FreeData();
        }
    }
}

TEST_F(PdfFileInterop, PdfcoreReportsNoFailures) {
    // The tool is started as a separate program, so it must have been built under this folder
    // before the test runs.
    const std::string tool = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
    for (const Variant& variant : *variants_) {
        SCOPED_TRACE(variant.name);
        const CodecInterop::ToolResult objects =
            RunTool(*scratch_, {tool, "objects", variant.path.string()});
        EXPECT_EQ(objects.exitCode, 0) << objects.err;
        // The line break in front ties the match to the start of a line, so a longer label that
        // merely ends in "failed: 0" is not accepted.
        EXPECT_NE(objects.out.find("\nfailed: 0\n"), std::string::npos) << objects.out;
        EXPECT_NE(objects.out.find("streams not decoded: 0\n"), std::string::npos) << objects.out;
        const CodecInterop::ToolResult info =
            RunTool(*scratch_, {tool, "info", variant.path.string()});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find("Root: "), std::string::npos) << info.out;
        if (variant.name == "prefix") {
            EXPECT_NE(info.out.find("header offset: 101\n"), std::string::npos) << info.out;
        }
    }
    // A file the reader cannot load gives its message and a failing status.
    const auto broken = scratch_->Write("broken.pdf", std::string(300, 'x'));
    // 300 bytes without a header are more than the 256 that the reader searches, so the message
    // comes from a full search and not from a short file.
    const CodecInterop::ToolResult failed = RunTool(*scratch_, {tool, "objects", broken.string()});
    EXPECT_EQ(failed.exitCode, 1);
    // The whole error output is compared, so an additional line fails the test as well as a
    // changed message.
    EXPECT_EQ(failed.err, "pdfcore: cannot load " + broken.string() +
                              ": not a PDF file: no %PDF- header in its first 256 bytes\n");
}

}  // namespace
}  // namespace Core
