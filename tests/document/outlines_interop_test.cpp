// The outline of documents that LibreOffice exports with bookmarks from their headings, read by
// pdfcore as qpdf reads it; outlines edited here and saved are read back by qpdf.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/strings/string_helpers.h"
#include "engine/base/runtime/file.h"
#include "engine/document/model/test_document.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_outline_hierarchy.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/edit/undo/change_dictionary_entry_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/wrappers/pdf_object_wrapper.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;
using Node = Core::PDFOutlineHierarchy::Node;

// Compares a document outline as the engine reads it with the one qpdf reports for the same PDF.
// Both tests start from a PDF that soffice makes out of kBook, and both reduce an outline to text
// with one line per item, so that a plain string comparison covers order, nesting and titles. The
// first test checks reading, through the command-line tool and through the classes. The second
// applies edits, saves, has qpdf read the result, then undoes the edits and saves again.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kQpdfOutlines = std::string(VORLA_TEST_SOURCE_DIR) + "/qpdf_outlines.py";

// Headings of three levels, with text that is not ASCII and characters that PDF strings and
// XML escape.
constexpr const char* kBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>
<text:h text:outline-level="1">Introduction</text:h><text:p>Text.</text:p>
<text:h text:outline-level="2">Über Grenzen (und zurück)</text:h><text:p>More.</text:p>
<text:h text:outline-level="3">Deep &amp; deeper</text:h>
<text:h text:outline-level="2">Second part</text:h>
<text:p text:style-name="x"><text:soft-page-break/></text:p>
<text:h text:outline-level="1">Chapter Two — 日本語</text:h><text:p>End.</text:p>
<text:h text:outline-level="1">Appendix</text:h>
<text:h text:outline-level="2">A.1</text:h>
</office:text></office:body></office:document>
)";

// Returns the outline as text, from qpdf's JSON passed through the Python helper. Each call
// overwrites outlines.json, but the text is returned by value, so results of several calls can be
// compared. Failures use EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value.
std::string QpdfOutline(const ScratchFolder& scratch, const fs::path& pdf, bool details) {
    CodecInterop::ToolResult json =
        RunTool(scratch, {"qpdf", "--json", "--json-key=outlines", pdf.string()});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const fs::path input = scratch / "outlines.json";
    scratch.Write("outlines.json", json.out);
    CodecInterop::ToolResult lines = RunTool(
        scratch, {"python3", kQpdfOutlines, input.string(), details ? "--details" : "--titles"});
    EXPECT_EQ(lines.exitCode, 0) << lines.err;
    return lines.out;
}

class OutlinesInteropTest : public ::testing::Test {
protected:
    fs::path ExportBook() {
        const fs::path source = scratch_.Write("book.fodt", kBook);
        // The profile lies in the scratch folder, so the run neither reads nor changes the user's
        // own LibreOffice settings and does not meet an instance already using them.
        CodecInterop::ToolResult converted = RunTool(
            scratch_, {"soffice", "-env:UserInstallation=file://" + (scratch_ / "profile").string(),
                       "--headless", "--convert-to", "pdf", "--outdir", scratch_.Path().string(),
                       source.string()});
        EXPECT_EQ(converted.exitCode, 0) << converted.err;
        // soffice names its output after the source, so book.fodt becomes book.pdf.
        return scratch_ / "book.pdf";
    }

    // The engine's view of the outline in the helper's detailed form.
    static std::string Details(Core::PDFOutlineHierarchy& outline, Node* parent, int depth) {
        std::string text;
        // Walks the siblings in order and recurses after each line, which gives a parent before
        // its children. A null parent stands for the top level.
        for (Node* item = outline.GetFirstChild(parent); item != nullptr; item = item->GetNext()) {
            const std::vector<uint8_t> title = StringHelpers::ToUtf8(outline.GetTitle(item));
            std::shared_ptr<Core::CPDF_Destination> dest = outline.GetDestination(item);
            std::string page = "-";
            // An item without a destination or page reference keeps "-" as its page.
            if (dest != nullptr && dest->GetPageReference() != nullptr) {
                page = std::to_string(dest->GetPageReference()->GetObjectNumber()) + " " +
                       std::to_string(dest->GetPageReference()->GetGeneration()) + " R";
            }
            // Two spaces per level, then title, state and page separated by tabs: a heading of
            // level 3 has depth 2 and so four spaces. An item with a count of 0 is written as open
            // whatever IsOpen says.
            text += std::string(static_cast<size_t>(depth) * 2, ' ') +
                    std::string(title.begin(), title.end()) + "\t" +
                    (outline.IsOpen(item) || outline.GetCount(item) == 0 ? "open" : "closed") +
                    "\t" + page + "\n";
            text += Details(outline, item, depth + 1);
        }
        return text;
    }

    ScratchFolder scratch_;
};

TEST_F(OutlinesInteropTest, LibreOfficeBookmarksReadAsQpdfReadsThem) {
    const fs::path pdf = ExportBook();
    // ExportBook reports a failed conversion without stopping the test, so it ends here if there
    // is no PDF.
    ASSERT_TRUE(fs::exists(pdf));
    const std::string expected = QpdfOutline(scratch_, pdf, false);
    // Two empty outlines would compare equal; finding the third-level heading first shows that
    // qpdf saw the nesting and the unescaped ampersand.
    ASSERT_NE(expected.find("    Deep & deeper\n"), std::string::npos) << expected;
    CodecInterop::ToolResult ours = RunTool(scratch_, {kPdfcore, "outlines", pdf.string()});
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    EXPECT_EQ(ours.out, expected);

    Core::PDFFile file;
    file.Load(pdf);
    const auto& rootReference = *file.GetXrefTable()->GetRoot()->AsReference();
    Core::CPDF_Root root(file, *rootReference.As<Core::PDFObjectDictionary>(file), rootReference);
    Core::PDFOutlineHierarchy outline(file, &root, *root.GetOutlines()->GetReference());
    EXPECT_EQ(Details(outline, nullptr, 0), QpdfOutline(scratch_, pdf, true));
}

TEST_F(OutlinesInteropTest, EditedOutlinesSaveAsQpdfExpects) {
    const fs::path pdf = ExportBook();
    Core::PDFFile file;
    file.Load(pdf);
    const auto& rootReference = *file.GetXrefTable()->GetRoot()->AsReference();
    Core::CPDF_Root root(file, *rootReference.As<Core::PDFObjectDictionary>(file), rootReference);
    Core::PDFOutlineHierarchy outline(file, &root, *root.GetOutlines()->GetReference());
    Core::UndoHistory history;
    Core::Document& document = Core::Testing::UnusedDocument();
    // Applies an edit, then hands its ownership to the history. On a null edit the ASSERT leaves
    // only this lambda, and the test goes on.
    auto record = [&](std::unique_ptr<Core::RollableAction> edit) {
        ASSERT_NE(edit, nullptr);
        edit->Apply(document);
        history.Add(std::move(edit));
    };

    // Both nodes are fetched before any edit, because the new item will take the first place and
    // the appendix will leave the top level.
    Node* introduction = outline.GetFirstChild(nullptr);
    Node* appendix = outline.GetLastChild(nullptr);
    // A new first item with a title, the appendix moved under the introduction, chapter two
    // removed and the introduction closed.
    auto created = outline.CreateItem(nullptr, nullptr);
    record(std::move(created));
    Node* fresh = outline.GetFirstChild(nullptr);
    record(outline.SetTitle(fresh, u"Preface \u00e9"));
    // The appendix goes in after "Second part" and takes its child "A.1" along, one level deeper.
    record(outline.MoveItem(introduction, outline.GetLastChild(introduction), appendix));
    // With the appendix moved away, the introduction's next sibling is still chapter two.
    record(outline.RemoveItem(introduction->GetNext()));
    // Closing applies at once; its edit is recorded like the others.
    std::unique_ptr<Core::MultipleAction> closing = outline.Collapse(introduction);
    ASSERT_NE(closing, nullptr);
    // Not passed to record, which would apply it a second time.
    history.Add(std::move(closing));

    auto save = [&](const std::string& name) {
        const fs::path target = scratch_ / name;
        Core::File output;
        EXPECT_TRUE(output.Create(target));
        SaveContext context;
        EXPECT_TRUE(file.Save(output, context));
        // Closed before qpdf opens the file by its path.
        output.Close();
        CodecInterop::ToolResult check = RunTool(scratch_, {"qpdf", "--check", target.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        return target;
    };
    const fs::path edited = save("edited.pdf");
    // The literals are split after \x9C and \xBC because the following "b" and "c" are hex digits
    // and would be read as part of the escape.
    EXPECT_EQ(QpdfOutline(scratch_, edited, false),
              "Preface \xC3\xA9\nIntroduction\n  \xC3\x9C"
              "ber Grenzen (und zur\xC3\xBC"
              "ck)\n"
              "    Deep & deeper\n  Second part\n  Appendix\n    A.1\n");
    EXPECT_NE(QpdfOutline(scratch_, edited, true).find("Introduction\tclosed"), std::string::npos);

    // Everything undone, the closing too: the outline reads as LibreOffice wrote it.
    while (history.CanUndo()) {
        history.Undo(document);
    }
    // The detailed form includes page object numbers and open states, so these too must match the
    // exported file after the second save.
    EXPECT_EQ(QpdfOutline(scratch_, save("undone.pdf"), true), QpdfOutline(scratch_, pdf, true));
}

}  // namespace
