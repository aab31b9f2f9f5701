/*
 * Checks the naming rules as plain text work, with no file or folder set up, so paths such as /out
 * are only strings here. Rules with many special cases are driven by tables that pair a given name
 * with the exact result, the others by single expectations. Together the cases fix where an
 * extension begins, which characters go, and what is left when a name is used up.
 */
#include "services/engine_server/server/output_naming.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    std::u16string given;
    std::u16string cleaned;
};

TEST(OutputNaming, CleanFileNameRemovesWhatAFileNameMayNotHoldUnlessTheNameIsFull) {
    // The same nine forbidden characters stand in two rows: with the slash first they form a full
    // path and stay, with the slash last nothing remains.
    const CleanCase cases[] = {
        {u"Q1/Q2 report?", u"Q1Q2 report"},
        {u"/out/a:b?.pdf", u"/out/a:b?.pdf"},  // full: kept, colon and all
        {u"\\Out\\a.pdf", u"Outa.pdf"},
        {u"a*b\"c<d>e|f:g", u"abcdefg"},
        {u"/\\:*?\"<>|", u"/\\:*?\"<>|"},  // starts with "/": a full path
        {u"\\:*?\"<>|/", u""},
        {u"Invoice 12.ps", u"Invoice 12.ps"},
        {u"", u""},
    };
    for (const CleanCase& c : cases) {
        // CleanFileName changes its argument in place, so it works on a copy and the const table
        // stays as it is.
        std::u16string name = c.given;
        OutputNaming::CleanFileName(name);
        EXPECT_EQ(name, c.cleaned);
    }
}

TEST(OutputNaming, TheExtensionIsReplacedOnlyInTheFileName) {
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"Invoice 12.ps"), u"Invoice 12.pdf");
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"report"), u"report.pdf");
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"/out/report.txt"), u"/out/report.pdf");
    // The dot belongs to the folder a.b here; a search over the whole path would cut the name off
    // at "/a".
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"/a.b/report"), u"/a.b/report.pdf");
    // Only the last extension goes, so "tar" survives as part of the stem.
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"archive.tar.gz"), u"archive.tar.pdf");
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"/out/Vol. 1 accounts"),
              u"/out/Vol. 1 accounts.pdf");
    EXPECT_EQ(OutputNaming::ReplaceExtensionWithPdf(u"/out/Minutes 12.03.2027"),
              u"/out/Minutes 12.03.2027.pdf");
}

struct NameCase {
    std::u16string name;
    std::u16string file;
};

// The rows mark the limits of an extension: "xhtml" with five letters counts, "markdown" with
// eight is too long, "03" has no letter, and "café" holds a letter outside ASCII.
TEST(OutputNaming, OnlyARealExtensionGivesWayToPdf) {
    // Titles of documents, web pages and mails hold dots that end no extension.
    const NameCase cases[] = {
        {u"Vol. 1 accounts", u"Vol. 1 accounts.pdf"},
        {u"Vol. 2 invoices", u"Vol. 2 invoices.pdf"},
        {u"Release notes v2.0 final", u"Release notes v2.0 final.pdf"},
        {u"Minutes 12.03.2027", u"Minutes 12.03.2027.pdf"},
        {u"Minutes 12.03", u"Minutes 12.03.pdf"},
        {u"Report.docx", u"Report.pdf"},
        {u"Invoice 12.ps", u"Invoice 12.pdf"},
        {u"page.xhtml", u"page.pdf"},
        {u"song.mp3", u"song.pdf"},
        {u"scan.TIFF", u"scan.pdf"},
        {u"notes.markdown", u"notes.markdown.pdf"},
        {u"St. Mary\u2019s.caf\u00e9", u"St. Mary\u2019s.caf\u00e9.pdf"},
        {u"archive.tar.gz", u"archive.tar.pdf"},
        {u"report.", u"report.pdf"},
        {u"report", u"report.pdf"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(OutputNaming::PdfFileName(c.name), c.file);
}

TEST(OutputNaming, NoPdfFileNameStartsWithADot) {
    // Dots and blanks at the start go in any mixture, as in " . hidden.ps". A name that is used up
    // by this, such as "..", falls back to the default name.
    const NameCase cases[] = {
        // What is left of "..\\..\\win style" once the separators are gone.
        {u"....win style", u"win style.pdf"},
        {u".bashrc", u"bashrc.pdf"},
        {u" . hidden.ps", u"hidden.pdf"},
        {u"..", u"Output.pdf"},
        {u".ps", u"Output.pdf"},
        {u"", u"Output.pdf"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(OutputNaming::PdfFileName(c.name), c.file);
}

TEST(OutputNaming, ATypedNameEndsInPdfComparedWithoutCase) {
    EXPECT_EQ(OutputNaming::EnsurePdfExtension(u"/d/summary.PDF"), u"/d/summary.PDF");
    // A typed extension is kept as part of the name, unlike in ReplaceExtensionWithPdf, which
    // would give "/d/summary.pdf".
    EXPECT_EQ(OutputNaming::EnsurePdfExtension(u"/d/summary.doc"), u"/d/summary.doc.pdf");
    EXPECT_EQ(OutputNaming::EnsurePdfExtension(u"/d/notes.txt"), u"/d/notes.txt.pdf");
    EXPECT_EQ(OutputNaming::EnsurePdfExtension(u"/d.pdf/summary"), u"/d.pdf/summary.pdf");
    EXPECT_EQ(OutputNaming::EnsurePdfExtension(u"/d/x.Pdf"), u"/d/x.Pdf");
}

TEST(OutputNaming, PartsOfAPath) {
    EXPECT_TRUE(OutputNaming::IsFullPath(u"/out/report.pdf"));
    EXPECT_FALSE(OutputNaming::IsFullPath(u"report.pdf"));
    EXPECT_FALSE(OutputNaming::IsFullPath(u""));
    EXPECT_EQ(OutputNaming::FolderPart(u"/out/report.txt"), u"/out");
    // The root keeps its slash, and Join adds no second one to it, so the two functions fit
    // together for files directly under the root.
    EXPECT_EQ(OutputNaming::FolderPart(u"/report.txt"), u"/");
    EXPECT_EQ(OutputNaming::FileNamePart(u"/out/report.txt"), u"report.txt");
    EXPECT_EQ(OutputNaming::FileNamePart(u"report"), u"report");
    EXPECT_EQ(OutputNaming::Join(u"/home/a/Documents", u"Vorla PDF Files"),
              u"/home/a/Documents/Vorla PDF Files");
    EXPECT_EQ(OutputNaming::Join(u"/", u"x.pdf"), u"/x.pdf");
    EXPECT_EQ(OutputNaming::DefaultOutputName(), u"Output.pdf");
}

}  // namespace
