// Documents changed through the catalog, the page tree and the document information, written by
// the file writer and read back by qpdf, poppler and ourselves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/document/structure/file_info.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/document/structure/pdf_page_node.h"
#include "engine/document/structure/pdf_page_tree.h"
#include "engine/document/structure/pdf_root.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using CodecInterop::ToolResult;
using Core::Testing::ScratchFolder;
using ::testing::HasSubstr;

// EXPECT rather than ASSERT: a failing tool fails the test, yet its result is still returned and
// the caller carries on with whatever output there was. args must hold at least the program name,
// because args[0] labels the failure.
ToolResult MustRun(const ScratchFolder& scratch, const std::vector<std::string>& args) {
    ToolResult result = RunTool(scratch, args);
    EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.out << result.err;
    return result;
}

fs::path GhostscriptPages(const ScratchFolder& scratch) {
    // The raw string passes the backslashes through, so Ghostscript itself reads the octal
    // escapes: \351 is 3*64 + 5*8 + 1 = 233 = 0xE9, the é that the tests expect as U+00E9. Each
    // page shows one word of its own, so extracted text tells which pages are left.
    const fs::path ps = scratch.Write("three.ps", R"(%!PS
[ /Title (Caf\351 cr\350me) /Author (J\366rg) /DOCINFO pdfmark
/Helvetica findfont 20 scalefont setfont
72 700 moveto (alpha) show showpage
72 700 moveto (bravo) show showpage
72 700 moveto (charlie) show showpage
)");
    const fs::path pdf = scratch / "three.pdf";
    MustRun(scratch, {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                      "-sOutputFile=" + pdf.string(), ps.string()});
    return pdf;
}

// The document as the engine document holds it.
struct Document {
    // The steps depend on each other: loading fills the cross-reference table, the table yields
    // the catalog, and the catalog yields the reference from which the page tree is built.
    explicit Document(const fs::path& path) {
        file.Load(path);
        Core::CPDF_Xref_Table& table = *file.GetXrefTable();
        const auto& rootReference = static_cast<Core::PDFObjectReference&>(*table.GetRoot());
        root = std::make_unique<Core::CPDF_Root>(file, *table.GetRoot()->AsDictionary(file),
                                                 rootReference);
        pages = std::make_unique<Core::PDFPageTree>(file, *root->GetPagesReference());
        Core::PDFObject* infoValue = table.GetInfo();
        // A file may lack an information dictionary; FileInfo is then built on a null dictionary.
        info = std::make_unique<Core::FileInfo>(
            file, infoValue == nullptr ? nullptr : infoValue->AsDictionary(file),
            Core::FileInfoDefaults{});
    }

    // Writes the changed structure and the whole file.
    void SaveAs(const fs::path& path) {
        // The order matters: the page tree is saved first, the catalog is then stored with the
        // reference of the tree's root, and the reference that comes back is set as the table's
        // root before the file is written. Writing the file earlier would leave these changes out
        // of it.
        pages->Save();
        info->Save({});
        std::shared_ptr<Core::PDFObjectReference> catalog =
            root->SaveAsIndirectObject(pages->GetRoot()->GetOwnReference());
        file.GetXrefTable()->SetRoot(*catalog);
        root->SetRootReference(*catalog);
        Core::File output;
        // A failed ASSERT leaves only this function, so the calling test still goes on to read the
        // path.
        ASSERT_TRUE(output.Create(path));
        SaveContext context;
        ASSERT_TRUE(file.Save(output, context));
        output.Close();
    }

    // Declared first and so destroyed last, since the three members below are built from it.
    Core::PDFFile file;
    std::unique_ptr<Core::CPDF_Root> root;
    std::unique_ptr<Core::PDFPageTree> pages;
    std::unique_ptr<Core::FileInfo> info;
};

// Stricter than an exit code of success alone: qpdf ends with 3 when it has only warnings, and
// that fails here too.
void ExpectQpdfFindsNothingWrong(const ScratchFolder& scratch, const fs::path& pdf) {
    ToolResult check = RunTool(scratch, {"qpdf", "--check", pdf.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_THAT(check.out, HasSubstr("No syntax or stream encoding errors"));
}

TEST(DocumentSaveInterop, UnchangedTextsSurviveLoadAndSave) {
    ScratchFolder scratch;
    const fs::path source = GhostscriptPages(scratch);
    const fs::path copy = scratch / "copy.pdf";
    {
        // The inner scope destroys the document before the other readers open the copy.
        Document document(source);
        EXPECT_EQ(document.info->GetTitle(), u"Caf\u00E9 cr\u00E8me");
        document.SaveAs(copy);
    }
    ExpectQpdfFindsNothingWrong(scratch, copy);
    const std::string before = MustRun(scratch, {"pdfinfo", source.string()}).out;
    const std::string after = MustRun(scratch, {"pdfinfo", copy.string()}).out;
    // Each line is looked for in the source as well, so a failure there points at the fixture or
    // the tool rather than at the save. The bytes are UTF-8: C3 A9 is U+00E9.
    for (const char* line : {"Title:           Caf\xC3\xA9 cr\xC3\xA8me\n",
                             "Author:          J\xC3\xB6rg\n", "Pages:           3\n"}) {
        EXPECT_THAT(before, HasSubstr(line));
        EXPECT_THAT(after, HasSubstr(line));
    }
    EXPECT_THAT(after, HasSubstr("PDF version:     1.7\n"));
    // The creation date is kept, the modification date is new.
    const std::string created = before.substr(before.find("CreationDate:"), 40);
    // The 40 characters are the label padded to 17 columns and 23 of the date, enough to compare
    // the time to the second. Without a CreationDate line, substr would throw.
    EXPECT_THAT(after, HasSubstr(created));

    // A second round through our own output changes nothing either.
    Document again(copy);
    EXPECT_EQ(again.info->GetTitle(), u"Caf\u00E9 cr\u00E8me");
    EXPECT_EQ(again.info->GetAuthor(), u"J\u00F6rg");
}

TEST(DocumentSaveInterop, RemovedPagesNewTextsAndRotationReachOtherReaders) {
    ScratchFolder scratch;
    const fs::path source = GhostscriptPages(scratch);
    const fs::path changed = scratch / "changed.pdf";
    {
        Document document(source);
        // These are plain pointers into the tree; the count is asserted before they are indexed.
        std::vector<Core::PdfPage*> pages = document.pages->CollectPages();
        ASSERT_EQ(pages.size(), 3u);
        // Removal hands over ownership. The removed page lives until the end of the block, past
        // the save, so pages[1] does not dangle meanwhile.
        std::unique_ptr<Core::PdfPageTreeElement> removed = pages[1]->RemoveFromParent();
        ASSERT_NE(removed, nullptr);
        pages[0]->SetRotate(90);
        pages[0]->WriteBack();
        // The last two characters have no code in PDFDocEncoding, so this title only survives if
        // it is written as a Unicode text string.
        document.info->SetTitle(u"\u00DCberblick \u2013 \u65E5\u672C");
        document.info->SetAuthor(u"Zo\u00EB");
        document.SaveAs(changed);
    }
    ExpectQpdfFindsNothingWrong(scratch, changed);
    const std::string info = MustRun(scratch, {"pdfinfo", "-box", changed.string()}).out;
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "be" of "berblick" would become part of \x9C.
    EXPECT_THAT(info, HasSubstr("Title:           \xC3\x9C"
                                "berblick \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\n"));
    EXPECT_THAT(info, HasSubstr("Author:          Zo\xC3\xAB\n"));
    EXPECT_THAT(info, HasSubstr("Pages:           2\n"));
    // Without a page range pdfinfo reports the rotation of the first page, the one that was
    // turned.
    EXPECT_THAT(info, HasSubstr("Page rot:        90\n"));
    const std::string text = MustRun(scratch, {"pdftotext", "-q", changed.string(), "-"}).out;
    EXPECT_THAT(text, HasSubstr("alpha"));
    EXPECT_THAT(text, HasSubstr("charlie"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("bravo")));
    const std::string json =
        MustRun(scratch, {"qpdf", "--json", "--json-key=pages", changed.string()}).out;
    // Position 2 present and position 3 absent: qpdf too counts exactly two pages.
    EXPECT_THAT(json, HasSubstr("\"pageposfrom1\": 2"));
    EXPECT_THAT(json, ::testing::Not(HasSubstr("\"pageposfrom1\": 3")));

    Document again(changed);
    EXPECT_EQ(again.pages->GetRoot()->GetPageCount(), 2);
    EXPECT_EQ(again.info->GetTitle(), u"\u00DCberblick \u2013 \u65E5\u672C");
    EXPECT_EQ(again.pages->CollectPages()[0]->GetRotate(), 90);
}

}  // namespace
