// The paths of the convert dialogs, by hand from the rules: beside the document, for a document
// never saved, after a file or folder choice.
#include "app/dialogs/command_dialogs/convert_output_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ConvertOutputPaths;

const std::vector<std::u16string> kWord = {u"docx", u"doc"};
const std::vector<std::u16string> kWordAlone2003 = {u"doc"};
const std::vector<std::u16string> kExcel = {u"xlsx", u"xls"};
const std::vector<std::u16string> kNoExcel = {u"xml"};

TEST(ConvertOutputPathsTest, TheFileBesideTheDocumentTakesTheOfficeExtension) {
    const struct {
        const char16_t* document;
        const char16_t* title;
        const char16_t* extension;
        const std::vector<std::u16string>& accepted;
        const char16_t* path;
    } cases[] = {
        {u"/docs/report.PDF", u"report.PDF", u"docx", kWord, u"/docs/report.docx"},
        {u"/docs/report.pdf", u"report.pdf", u"doc", kWordAlone2003, u"/docs/report.doc"},
        {u"/docs/report.pdf", u"report.pdf", u"xlsx", kExcel, u"/docs/report.xlsx"},
        {u"/docs/report.pdf", u"report.pdf", u"xml", kNoExcel, u"/docs/report.xml"},
        {u"/docs/report.docx", u"report.docx", u"docx", kWord, u"/docs/report.docx"},
        {u"/docs/scan.jpg", u"scan.jpg", u"docx", kWord, u"/docs/scan.jpg.docx"},
        {u"/docs/notes", u"notes", u"docx", kWord, u"/docs/notes.docx"},
        {u"/docs.d/notes", u"notes", u"docx", kWord, u"/docs.d/notes.docx"},
        {u"", u"Untitled1", u"docx", kWord, u"/home/u/Documents/Untitled1.docx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            SameFolderFile(c.document, u"/home/u/Documents", c.title, c.extension, c.accepted),
            c.path);
    }
}

TEST(ConvertOutputPathsTest, TheSiteBesideTheDocumentIsItsNameWithPdfMadeAFolderName) {
    EXPECT_EQ(SameFolderSite(u"/docs/report.pdf", u"/home/u/Documents", u"report.pdf"),
              u"/docs/report_pdf");
    // Only an exact ".pdf" goes.
    EXPECT_EQ(SameFolderSite(u"/docs/report.PDF", u"/home/u/Documents", u"report.PDF"),
              u"/docs/report.PDF_pdf");
    EXPECT_EQ(SameFolderSite(u"", u"/home/u/Documents", u"Untitled1"),
              u"/home/u/Documents/Untitled1_pdf");
}

TEST(ConvertOutputPathsTest, AChosenFileOrFolderIsCompletedAsTheRulesSay) {
    EXPECT_EQ(ChosenFile(u"/out/a.txt", u"docx", kWord), u"/out/a.txt.docx");
    EXPECT_EQ(ChosenFile(u"/out/a.DOC", u"docx", kWord), u"/out/a.DOC");
    EXPECT_EQ(ChosenFile(u"/out/a.doc", u"docx", {u"docx"}), u"/out/a.doc.docx");
    EXPECT_EQ(ChosenFile(u"/out/a", u"xml", kNoExcel), u"/out/a.xml");
    EXPECT_EQ(ChosenFolder(u"/out", u"report.pdf"), u"/out/report_pdf");
    EXPECT_EQ(ChosenFolder(u"/out/Report.PDF", u"report.pdf"), u"/out/Report.PDF");
    EXPECT_EQ(ChosenFolder(u"/", u"report.pdf"), u"/report_pdf");
    EXPECT_EQ(ProposedName(u"report.PDF"), u"report");
    EXPECT_EQ(ProposedName(u"scan.jpg"), u"scan.jpg");
}

}  // namespace
