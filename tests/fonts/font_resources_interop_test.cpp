// Fonts that a page's resource table reaches through the document's repository are written
// back into a Resources dictionary: an indirect font as its reference, a direct one as a copy
// of its dictionary. qpdf finds no fault in the saved file, pdftotext extracts the same text
// from it, and after qpdf has renumbered the objects the fonts load again from the names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_resources.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "engine/syntax/parser/xref_table.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

namespace fs = std::filesystem;
using CodecInterop::RunTool;
using Testing::ScratchFolder;
using Testing::TestSimpleFont;

// Widths for the codes 32 to 126.
std::string Widths() {
    // Builds 95 entries, 126 - 32 + 1, to fit the /FirstChar and /LastChar of both fonts. Only the
    // first goes without a leading space, so the list reads "500 500 ...".
    std::string widths;
    for (int code = 32; code <= 126; ++code)
        widths += code == 32 ? "500" : " 500";
    return widths;
}

// One page showing "Hello" in an indirect font and "World" in a direct one.
fs::path TwoFontPage(const ScratchFolder& scratch) {
    // Shared by both fonts, which differ only in /BaseFont and in where they are stored. /Widths
    // is a reference in both, so even the direct font depends on object 6 still being found after
    // saving.
    const std::string font =
        "/Type /Font /Subtype /Type1 /Encoding /WinAnsiEncoding /FirstChar 32 "
        "/LastChar 126 /Widths 6 0 R";
    Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << "
               "/F1 5 0 R /F2 << " +
                   font + " /BaseFont /Times-Roman >> >> >> /Contents 4 0 R >>");
    pdf.Object(4, Testing::PdfBuilder::Stream(
                      "", "BT /F1 12 Tf 20 100 Td (Hello) Tj /F2 12 Tf 100 0 Td (World) Tj ET"));
    pdf.Object(5, "<< " + font + " /BaseFont /Helvetica >>");
    pdf.Object(6, "[" + Widths() + "]");
    // The cross-reference table is built from the objects added so far, so this comes after the
    // last of them. /Size is 7 because object 0 counts along with 1 to 6.
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 7 /Root 1 0 R");
    return scratch.Write("fonts.pdf", pdf.Finish(xref));
}

// Goes from the catalog to the first kid of the page tree, which must itself be a page. No object
// number is used, so it also works once qpdf has renumbered them. The pointer leads to the file's
// own object: changing it changes what is saved.
PDFObjectDictionary* FirstPage(PDFFile& file) {
    PDFObjectDictionary* catalog = file.GetXrefTable()->GetRoot()->AsDictionary(file);
    PDFObjectDictionary* pages = catalog->GetObject("Pages")->AsDictionary(file);
    return pages->GetObject("Kids")->AsArray(file)->Get(0)->AsDictionary(file);
}

std::string WithoutSpaces(const std::string& text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\f')
            kept.push_back(c);
    }
    return kept;
}

TEST(FontResourcesInterop, FontsWrittenBackByThePageResourcesAreReadByQpdfAndPdftotext) {
    ScratchFolder scratch;
    const fs::path original = TwoFontPage(scratch);
    PDFFile file;
    file.Load(original);
    // The test factory makes the fonts, which is why the casts to TestSimpleFont below can
    // succeed.
    Repository repository(file, Testing::TestFontFactory());
    PDFObjectDictionary* page = FirstPage(file);
    ASSERT_NE(page, nullptr);
    PageResources resources(&repository);
    resources.Load(page->GetObject("Resources")->AsDictionary(file));

    auto indirect = std::dynamic_pointer_cast<TestSimpleFont>(resources.Get("F1", Resource::kFont));
    auto direct = std::dynamic_pointer_cast<TestSimpleFont>(resources.Get("F2", Resource::kFont));
    ASSERT_NE(indirect, nullptr);
    ASSERT_NE(direct, nullptr);
    // This difference decides how each font is written back: F1 by its reference, F2 as a
    // dictionary of its own.
    EXPECT_TRUE(indirect->HasReference());
    EXPECT_FALSE(direct->HasReference());
    EXPECT_EQ(indirect->UnicodeOf("H"), u'H');
    EXPECT_FLOAT_EQ(direct->GetWidth("W"), 0.5f);

    std::unique_ptr<PDFObjectDictionary> rebuilt = resources.BuildDictionary();
    ASSERT_NE(rebuilt, nullptr);
    // The text is taken before the dictionary is moved into the page, since rebuilt is null after
    // that.
    CMemory_Output_Buffer text;
    rebuilt->Save(text);
    const std::string written = text.GetString();
    // Object number 5 must survive for the indirect font. The direct one must appear in full, and
    // the writer puts no space between a key and a name value.
    EXPECT_NE(written.find("/F1 5 0 R"), std::string::npos) << written;
    EXPECT_NE(written.find("/BaseFont/Times-Roman"), std::string::npos) << written;
    page->SetObject("Resources", std::move(rebuilt));
    // Object 3 is the page. It was edited in memory, and the mark tells the file that this object
    // has to be written anew.
    file.MarkObjectChanged(3);
    const fs::path saved = scratch / "saved.pdf";
    {
        // The inner block and the explicit Close end the writing before any tool opens the saved
        // file.
        File target;
        ASSERT_TRUE(target.Create(saved));
        SaveContext context;
        ASSERT_TRUE(file.Save(target, context));
        target.Close();
    }

    const auto check = RunTool(scratch, {"qpdf", "--check", saved.string()});
    // qpdf ends with 0 only if it has neither errors nor warnings, so this is stricter than asking
    // whether the file opens.
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const auto before = RunTool(scratch, {"pdftotext", "-raw", original.string(), "-"});
    const auto after = RunTool(scratch, {"pdftotext", "-raw", saved.string(), "-"});
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // The first check pins the text itself, the second asks for the same output to the byte.
    // Together they also show that the original gave the right text.
    EXPECT_EQ(WithoutSpaces(after.out), "HelloWorld");
    EXPECT_EQ(after.out, before.out);
    const auto fonts = RunTool(scratch, {"pdffonts", saved.string()});
    EXPECT_NE(fonts.out.find("Helvetica"), std::string::npos) << fonts.out;
    EXPECT_NE(fonts.out.find("Times-Roman"), std::string::npos) << fonts.out;

    // Renumbered into object streams by qpdf, the names still give loadable fonts.
    const fs::path rewritten = scratch / "rewritten.pdf";
    // After this the reference 5 0 R need not mean the same object, so a font can only be reached
    // through the names in the page's resources.
    const auto qpdf =
        RunTool(scratch, {"qpdf", "--object-streams=generate", saved.string(), rewritten.string()});
    ASSERT_EQ(qpdf.exitCode, 0) << qpdf.err;
    PDFFile again;
    again.Load(rewritten);
    Repository otherRepository(again, Testing::TestFontFactory());
    PageResources readBack(&otherRepository);
    readBack.Load(FirstPage(again)->GetObject("Resources")->AsDictionary(again));
    // The letter "o" occurs in both words, so one code serves both fonts. Its width of 0.5 is the
    // 500 of the shared array, which shows that this reference was followed too.
    for (const char* name : {"F1", "F2"}) {
        auto font = std::dynamic_pointer_cast<TestSimpleFont>(readBack.Get(name, Resource::kFont));
        ASSERT_NE(font, nullptr) << name;
        EXPECT_TRUE(font->IsLoaded()) << name;
        EXPECT_EQ(font->UnicodeOf("o"), u'o') << name;
        EXPECT_FLOAT_EQ(font->GetWidth("o"), 0.5f) << name;
    }
}

}  // namespace
}  // namespace Core
