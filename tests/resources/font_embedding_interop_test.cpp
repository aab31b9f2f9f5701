// Installed font files embedded by the font repository, with text shown in them, checked by
// qpdf, pdffonts, pdftotext and mutool.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/free_type.h"
#include "engine/fonts/free_type_face.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/core_font.h"
#include "engine/page/resources/font_embedding.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using ::testing::HasSubstr;
using ::testing::Not;
using Testing::ScratchFolder;

// Puts an installed font into a one-page PDF and lets outside tools judge the saved file. A test
// loads a blank page, has a Repository embed the font, and hands the resources and page content to
// SavePage; ExpectValid, FontLine and Text then run qpdf, pdffonts and pdftotext on the result.
// Each save goes to the same name in the scratch folder, so a file has to be checked before the
// next one is saved. Fonts that are not installed skip their test or their round instead of
// failing.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNimbusOpenType =
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr const char* kNimbusType1 = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
constexpr const char* kNimbusType1Text = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

// GoogleTest builds a new fixture for each test, so scratch_ and the files in it are shared
// between the helpers of one test but not between tests.
class FontEmbeddingInterop : public ::testing::Test {
protected:
    // A blank one-page file, loaded.
    void LoadBlank(PDFFile& file) {
        Testing::PdfBuilder pdf;
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] >>");
        // Size is the highest object number plus one: objects 1 to 3 and the free entry 0 make 4.
        const int64_t xref = pdf.Xref(pdf.Objects(), "/Size 4 /Root 1 0 R");
        file.Load(scratch_.Write("blank.pdf", pdf.Finish(xref)));
    }

    // The file saved with its page showing `content` over `resources`.
    std::filesystem::path SavePage(PDFFile& file, std::unique_ptr<PDFObjectDictionary> resources,
                                   const std::string& content) {
        // Object 3 is the page that LoadBlank wrote. The cast is unchecked, so this helper works
        // only on a file made there.
        auto* page = static_cast<PDFObjectDictionary*>(file.LoadObjByRef(PDFObjectReference(3, 0)));
        page->SetObject("Resources", std::move(resources));
        // A PDF stream must be an indirect object, so the content is added to the file first and
        // the page holds just the reference to it.
        page->SetObject(
            "Contents",
            *file.AddIndirectObject(std::make_shared<PDFObjectStream>(std::string_view(content))));
        // The page was edited in place through its pointer, so the file is told separately that
        // object 3 has changed.
        file.MarkObjectChanged(3);
        const std::filesystem::path saved = scratch_ / "embedded.pdf";
        File target;
        EXPECT_TRUE(target.Create(saved));
        SaveContext context;
        EXPECT_TRUE(file.Save(target, context));
        // Closed before the path is returned, since the next step is another process reading this
        // file.
        target.Close();
        return saved;
    }

    // A one-page file whose page shows `content` with the font written from `path` as /F1.
    std::filesystem::path Embed(const char* path, EmbeddedProgram expected,
                                const std::string& content) {
        // An empty path tells the caller that the font is not installed. The later early returns
        // give the same empty path, but there an expectation has already recorded the failure.
        if (!std::filesystem::exists(path))
            return {};
        PDFFile file;
        LoadBlank(file);
        Repository repository(file);

        const std::optional<std::string> bytes = ReadFontFile(path);
        EXPECT_TRUE(bytes.has_value());
        if (!bytes)
            return {};
        auto face = repository.GetFonts().GetFreeType().OpenMemoryFace(*bytes);
        EXPECT_NE(face, nullptr);
        if (face == nullptr)
            return {};
        // The kind found in the file must match the one the test names, because the same value
        // then tells WriteEmbeddedFont how to write the font.
        EXPECT_EQ(EmbeddedProgramOf(*face, *bytes), expected);
        std::shared_ptr<PDFObjectReference> font =
            WriteEmbeddedFont(repository, *face, *bytes, expected);
        EXPECT_NE(font, nullptr);
        if (font == nullptr)
            return {};

        auto fonts = std::make_unique<PDFObjectDictionary>();
        // The key has to match the name in the content stream: "/F1 24 Tf" finds its font through
        // this entry.
        fonts->SetObject("F1", *font);
        auto resources = std::make_unique<PDFObjectDictionary>();
        resources->SetObject("Font", std::move(fonts));
        return SavePage(file, std::move(resources), content);
    }

    void ExpectValid(const std::filesystem::path& file) {
        const auto check = RunTool(scratch_, {"qpdf", "--check", file.string()});
        // Only exit code 0 passes. qpdf ends with 3 when it has nothing but warnings, so a warning
        // fails the test too.
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }

    // The font line of pdffonts: name, type, encoding, emb, sub, uni, object, generation.
    std::string FontLine(const std::filesystem::path& file) {
        const auto fonts = RunTool(scratch_, {"pdffonts", file.string()});
        EXPECT_EQ(fonts.exitCode, 0) << fonts.err;
        // pdffonts prints a heading and a row of dashes first, so the text after the second line
        // end is the font's row. With fewer than two line ends the search gives npos and the
        // result is empty, which fails the callers' substring checks.
        const size_t third = fonts.out.find('\n', fonts.out.find('\n') + 1);
        return third == std::string::npos ? std::string() : fonts.out.substr(third + 1);
    }

    std::string Text(const std::filesystem::path& file) {
        const auto text = RunTool(scratch_, {"pdftotext", "-enc", "UTF-8", file.string(), "-"});
        EXPECT_EQ(text.exitCode, 0) << text.err;
        std::string out = text.out;
        // pdftotext closes a page with line ends and a form feed; without them the result can be
        // compared with the bare text.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\f'))
            out.pop_back();
        return out;
    }

    // A sound file whose DejaVu Sans is an embedded composite TrueType font with a ToUnicode
    // map, and whose text is "Hello é".
    void ExpectDejaVuHello(const std::filesystem::path& file) {
        ExpectValid(file);
        const std::string line = FontLine(file);
        EXPECT_THAT(line, HasSubstr("DejaVuSans"));
        EXPECT_THAT(line, HasSubstr("CID TrueType"));
        // The columns are three characters wide, so "no" is followed by two spaces. The string
        // covers emb, sub and uni in one match.
        EXPECT_THAT(line, HasSubstr(" yes no  yes ")) << "embedded, not subset, with ToUnicode";
        EXPECT_EQ(Text(file), "Hello \u00e9");
    }

    ScratchFolder scratch_;
};

// "Hello é" in two-byte Unicode codes.
const std::string kHelloUnicode = "BT /F1 24 Tf 20 40 Td <00480065006c006c006f002000e9> Tj ET\n";

TEST_F(FontEmbeddingInterop, ATrueTypeFileIsAnEmbeddedCompositeFontWithAToUnicodeMap) {
    const auto file = Embed(kDejaVuSans, EmbeddedProgram::kTrueType, kHelloUnicode);
    if (file.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    ExpectDejaVuHello(file);
}

// The same text typed into a run of the embedded font: the run encodes each character through
// the font and the page writes it with the font's resource name.
TEST_F(FontEmbeddingInterop, ARunTypedInAnEmbeddedTrueTypeFontIsWrittenAndReadBack) {
    if (!std::filesystem::exists(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    PDFFile file;
    LoadBlank(file);
    Repository repository(file);
    const std::optional<std::string> bytes = ReadFontFile(kDejaVuSans);
    ASSERT_TRUE(bytes.has_value());
    auto face = repository.GetFonts().GetFreeType().OpenMemoryFace(*bytes);
    ASSERT_NE(face, nullptr);
    std::shared_ptr<FontResource> font = repository.GetFonts().EmbedTrueTypeFace(*face, *bytes);
    ASSERT_NE(font, nullptr);

    TextState state;
    state.font = CCore_Font(font, "F1");
    state.font.size = 24.0f;
    TextObject text(nullptr);
    // The matrix only moves the origin to 20, 40, the place that "20 40 Td" gives in
    // kHelloUnicode.
    auto run =
        std::make_unique<CPhrase>(&text, Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 20, 40),
                                  state, GraphicsParameters());
    // The index is the current number of characters, so each one is appended; inserting at a fixed
    // index would reverse the text.
    for (const char16_t character : std::u16string(u"Hello \u00e9"))
        run->InsertChar(run->GetChars().size(), character);
    EXPECT_EQ(run->GetText(), u"Hello \u00e9");
    text.Append(std::move(run));

    PageResources resources(&repository);
    ContentWriteContext context;
    CMemory_Output_Buffer out;
    text.WriteContent(out, resources, context, file);
    const std::string content = out.GetString();
    // The run's font is called F1, but the written content names it F0. The content therefore fits
    // only the dictionary built from the same PageResources, and BuildDictionary is called after
    // the writing.
    EXPECT_THAT(content, HasSubstr("/F0 24.0 Tf\n"));
    EXPECT_THAT(content, HasSubstr(")Tj\n"));

    ExpectDejaVuHello(SavePage(file, resources.BuildDictionary(), content));
}

// The default font of documents that show text without a usable font: the second document
// reads the CMap texts the first one parsed, and both files are sound for the tools.
TEST_F(FontEmbeddingInterop, TheDefaultFontIsWrittenAlikeIntoEveryDocument) {
    if (!std::filesystem::exists(kDejaVuSans))
        GTEST_SKIP() << "DejaVu Sans is not installed";
    SystemFontEntry installed;
    // The DejaVu file is listed under another family name. ExpectDejaVuHello still looks for
    // DejaVuSans, so the name in the PDF has to come from the font file and not from this entry.
    installed.familyName = "Times New Roman";
    installed.kind = kFamilyKindTrueType;
    installed.style = kStyleRegular;
    installed.path = kDejaVuSans;
    const SystemFontList fonts({installed});
    // Each round has its own PDFFile and Repository, so whatever the second document reuses must
    // have outlived the first.
    for (int document = 0; document < 2; ++document) {
        SCOPED_TRACE(document);
        PDFFile file;
        LoadBlank(file);
        Repository repository(file);
        // The repository gets a pointer, so the list is declared outside the loop and outlives
        // both repositories. It has to be set before the default font is asked for.
        repository.SetInstalledFonts(&fonts);
        std::shared_ptr<FontResource> font = repository.GetDefaultFont();
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(font->HasReference());
        auto names = std::make_unique<PDFObjectDictionary>();
        names->SetObject("F1", *font->GetReference());
        auto resources = std::make_unique<PDFObjectDictionary>();
        resources->SetObject("Font", std::move(names));
        ExpectDejaVuHello(SavePage(file, std::move(resources), kHelloUnicode));
    }
}

TEST_F(FontEmbeddingInterop, AnOpenTypeFileIsEmbeddedWholeAndDrawsWithoutFontErrors) {
    const auto file = Embed(kNimbusOpenType, EmbeddedProgram::kOpenType, kHelloUnicode);
    if (file.empty())
        GTEST_SKIP() << "Nimbus Sans OpenType is not installed";
    ExpectValid(file);
    const std::string line = FontLine(file);
    EXPECT_THAT(line, HasSubstr("NimbusSans-Regular"));
    EXPECT_THAT(line, HasSubstr(" yes no  yes "));
    EXPECT_EQ(Text(file), "Hello é");
    const auto draw = RunTool(
        scratch_, {"mutool", "draw", "-q", "-o", (scratch_ / "page.png").string(), file.string()});
    EXPECT_EQ(draw.exitCode, 0);
    // The exit code alone is not enough: mutool can report a problem with a font and still finish
    // drawing, so its messages are searched as well.
    EXPECT_THAT(draw.out + draw.err, Not(HasSubstr("error"))) << draw.out << draw.err;
    EXPECT_THAT(draw.out + draw.err, Not(HasSubstr("font"))) << draw.out << draw.err;
}

TEST_F(FontEmbeddingInterop, Type1ProgramsAreEmbeddedAsSimpleFontsFromPfbAndPfa) {
    for (const char* path : {kNimbusType1, kNimbusType1Text}) {
        SCOPED_TRACE(path);
        // A simple font takes one byte per character, so the text is a plain string here and not
        // the two-byte codes of the composite fonts.
        const auto file =
            Embed(path, EmbeddedProgram::kType1, "BT /F1 24 Tf 20 40 Td (Hello) Tj ET\n");
        // A missing file ends only its own round, so the other Type 1 form is still checked.
        if (file.empty())
            continue;
        ExpectValid(file);
        const std::string line = FontLine(file);
        EXPECT_THAT(line, HasSubstr("NimbusSans-Regular"));
        // The space after the 1 matters: without it "Type 1C", the compact form, would match too.
        EXPECT_THAT(line, HasSubstr("Type 1 "));
        EXPECT_THAT(line, HasSubstr(" yes no "));
        EXPECT_EQ(Text(file), "Hello");
        const auto draw = RunTool(scratch_, {"mutool", "draw", "-q", "-o",
                                             (scratch_ / "page.png").string(), file.string()});
        EXPECT_EQ(draw.exitCode, 0);
        EXPECT_THAT(draw.out + draw.err, Not(HasSubstr("error"))) << draw.out << draw.err;
        EXPECT_THAT(draw.out + draw.err, Not(HasSubstr("font"))) << draw.out << draw.err;
        const auto gs = RunTool(scratch_, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                           "-sDEVICE=nullpage", file.string()});
        EXPECT_EQ(gs.exitCode, 0) << gs.out << gs.err;
        // Leaving out the first letter finds both "Error" and "error".
        EXPECT_THAT(gs.out + gs.err, Not(HasSubstr("rror"))) << gs.out << gs.err;
    }
}

}  // namespace
}  // namespace Core
