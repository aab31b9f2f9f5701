// The view's editing commands on a real display: undo's modified mark and the place it shows,
// copy and cut with text and a picture selected, paste of an empty clipboard, the copy
// permission and the resolution presets. The clipboard is read back with xclip and unrtf,
// saved files with mutool and pdfimages.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "app/view/layout/page_manager.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "app/view/transform/transformer.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/rollable_action.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using CodecInterop::RunTool;
using ViewTesting::FixtureFolder;
using ViewTesting::ViewWindow;

// A line of Helvetica and a grey picture of 300 x 150 pixels drawn 72 points wide: 300 dpi.
fs::path TextAndPicturePage() {
    return ViewTesting::MakePdf(
        "edit-commands", {},
        "<< /PageSize [612 792] >> setpagedevice /Helvetica findfont 20 scalefont setfont "
        "72 700 moveto (Alpha beta gamma) show "
        "/row 300 string def 0 1 299 { row exch dup 256 mod put } for gsave 100 400 translate "
        "72 36 scale 300 150 8 [300 0 0 -150 0 150] {row} image grestore showpage");
}

Core::GraphicsObject* FirstImage(PDFDocument& document) {
    Core::Page* page = document.GetPageRepository().GetLoadedPage(0);
    std::vector<Core::GraphicsObject*> images = page->CollectImages();
    return images.empty() ? nullptr : images[0];
}

void SelectImage(ViewWindow& window) {
    Core::GraphicsObject* image = FirstImage(window.Document());
    ASSERT_NE(image, nullptr);
    auto frame = std::make_unique<ImageTransformer>(window.Document(), 0, *image, true);
    frame->SetActive(true);
    window.View().SetActiveTransformer(std::move(frame));
}

// What xclip reads from the clipboard (of the target) while this process serves it.
std::string ReadClipboard(const std::string& target = {}) {
    std::string out;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::vector<std::string> arguments = {"xclip", "-o", "-selection", "clipboard"};
        if (!target.empty()) {
            arguments.push_back("-t");
            arguments.push_back(target);
        }
        out = RunTool(FixtureFolder(), arguments).out;
        done = true;
    });
    GuiTest::PumpUntil([&] { return done.load(); }, 10s);
    reader.join();
    return out;
}

// The words of a text, one space between them.
std::string Words(const std::string& text) {
    std::string words;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\f' || c == '\t';
        if (!blank)
            words += c;
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path Saved(PDFDocument& document, const std::string& name) {
    const fs::path path = FixtureFolder() / name;
    SaveContext context;
    EXPECT_EQ(document.SaveCopy(path, false, false, context, {}), Core::kSaved);
    return path;
}

// How many pictures the page draws, as mutool's trace of the first page lists them.
size_t TracedImages(const fs::path& pdf) {
    const std::string trace = RunTool(FixtureFolder(), {"mutool", "trace", pdf.string(), "1"}).out;
    size_t count = 0;
    for (size_t at = trace.find("<fill_image"); at != std::string::npos;
         at = trace.find("<fill_image", at + 1))
        ++count;
    return count;
}

// The x-ppi pdfimages lists for the first image of the file.
int ListedPpi(const fs::path& pdf) {
    const std::string listed = RunTool(FixtureFolder(), {"pdfimages", "-list", pdf.string()}).out;
    std::smatch m;
    const std::regex row(
        R"(\n\s*1\s+0\s+image\s+\d+\s+\d+\s+\w+\s+\d+\s+\d+\s+\w+\s+\w+\s+\d+\s+\d+\s+(\d+)\s+(\d+))");
    return std::regex_search(listed, m, row) && m[1] == m[2] ? std::stoi(m[1]) : -1;
}

TEST(EditCommands, UndoingEveryEditClearsTheModifiedMarkAndARedoSetsIt) {
    ViewWindow window(TextAndPicturePage());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    // Three edits: the picture at three resolutions.
    for (int32_t dpi : {200, 150, 100}) {
        SelectImage(window);
        // Each one an undo step, which marks the document through the history.
        ASSERT_TRUE(view.ChangeImageResolution(dpi));
    }
    ASSERT_TRUE(document.IsModified());
    for (int i = 0; i < 3; ++i)
        view.Undo();
    EXPECT_FALSE(document.IsModified());
    EXPECT_FALSE(view.CanUndo());
    view.Redo();
    EXPECT_TRUE(document.IsModified());
    // Saved after that redo: undoing it changes the document against the file again.
    document.GetUndoHistory().MarkSaved();
    document.SetModifiedFlag(false);
    view.Undo();
    EXPECT_FALSE(view.CanUndo());
    EXPECT_TRUE(document.IsModified());
}

TEST(EditCommands, AnUndoShowsThePlaceOfItsEdit) {
    ViewWindow window(ViewTesting::MakePdf("undo-places", ViewTesting::Letters(8)));
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PageManager& pages = view.GetPageManager();
    const auto position = [&] { return pages.GetState().GetVerticalPosition(); };
    const auto settle = [] { GuiTest::Settle(); };
    ASSERT_TRUE(pages.IsPageLaidOut(0));
    ASSERT_FALSE(pages.IsPageLaidOut(6));
    const int32_t top = position();

    // A point on the first page, on screen: nothing scrolls.
    view.ShowUndoPlace({0, Math::Point{100.0f, 700.0f}}, window.Document());
    settle();
    EXPECT_EQ(position(), top);
    // A header's edit on every page at a point the first page shows: nothing scrolls.
    view.ShowUndoPlace({Core::ColontitleAllPages, Math::Point{100.0f, 700.0f}}, window.Document());
    settle();
    EXPECT_EQ(position(), top);
    // No header stands on any page: a header place off screen moves nothing either.
    view.ShowUndoPlace({Core::ColontitleOddIndexPages, Math::Point{100.0f, -5000.0f}},
                       window.Document());
    settle();
    EXPECT_EQ(position(), top);

    // A page without a point: the view goes to that page.
    view.ShowUndoPlace({5, Core::UndefinedPoint}, window.Document());
    settle();
    EXPECT_TRUE(pages.IsPageLaidOut(5));
    EXPECT_FALSE(pages.IsPageLaidOut(0));
    EXPECT_EQ(view.GetCentralPage(), 6);

    // A point off screen: the view brings it into sight.
    const Math::Point point{300.0f, 400.0f};
    view.ShowUndoPlace({1, point}, window.Document());
    settle();
    ASSERT_TRUE(pages.IsPageLaidOut(1));
    Math::Point client{0.0f, 0.0f};
    view.PageToClient(client, point, 1);
    EXPECT_TRUE(pages.PageViewContains(1, client));
    // Nothing is left selected.
    EXPECT_EQ(view.GetTransformerKind(), 0);
}

TEST(EditCommands, CopyWithTextAndAPictureSelectedCopiesTheText) {
    const fs::path pdf = TextAndPicturePage();
    ViewWindow window(pdf);
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    view.SetEditMode(DocumentView::kEdit);
    view.SelectTextInPages({0});
    ASSERT_TRUE(window.Document().GetCaret().HasSelection());
    SelectImage(window);
    ASSERT_TRUE(view.CanCopy());
    view.Copy();
    EXPECT_EQ(DocumentView::ClipboardKind(), 3);
    const std::string expected =
        Words(RunTool(FixtureFolder(), {"pdftotext", pdf.string(), "-"}).out);
    ASSERT_EQ(expected, "Alpha beta gamma");
    EXPECT_EQ(Words(ReadClipboard()), expected);
    // The RTF beside it holds the same line.
    const std::string rtf = ReadClipboard("text/rtf");
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u) << rtf;
    const fs::path file = FixtureFolder().Write("copied.rtf", rtf);
    const std::string text = RunTool(FixtureFolder(), {"unrtf", "--text", file.string()}).out;
    EXPECT_NE(Words(text).find(expected), std::string::npos) << text;
    // LibreOffice reads the same line out of it.
    const fs::path out = FixtureFolder() / "soffice-text";
    const CodecInterop::ToolResult converted = RunTool(
        FixtureFolder(),
        {"soffice", "-env:UserInstallation=file://" + (FixtureFolder() / "profile").string(),
         "--headless", "--convert-to", "txt:Text", "--outdir", out.string(), file.string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    std::string lines = ReadFile(out / "copied.txt");
    // Its text filter starts the file with a byte order mark.
    if (lines.rfind("\xEF\xBB\xBF", 0) == 0)
        lines.erase(0, 3);
    EXPECT_EQ(Words(lines), expected);
}

TEST(EditCommands, CopyAsksTheCopyPermissionOnlyWhenSomethingIsSelected) {
    static std::vector<uint32_t> refusals;
    refusals.clear();
    DocumentPermissions::SetReporter([](uint32_t text) {
        refusals.push_back(text);
        return false;
    });
    const fs::path locked = FixtureFolder() / "edit-commands-locked.pdf";
    ASSERT_EQ(RunTool(FixtureFolder(), {"qpdf", "--encrypt", "", "o", "256", "--extract=n", "--",
                                        TextAndPicturePage().string(), locked.string()})
                  .exitCode,
              0);
    for (const fs::path& pdf : {TextAndPicturePage(), locked}) {
        ViewWindow window(pdf);
        DocumentView& view = window.View();
        ViewTesting::WaitForFrame(view);
        window.Controller().GetPermissions().Attach(window.Document().GetFile().GetCryptSystem());
        const bool allowed = pdf != locked;
        // Nothing selected: refused without asking.
        EXPECT_FALSE(view.CanCopy());
        EXPECT_TRUE(refusals.empty());
        view.SelectTextInPages({0});
        EXPECT_EQ(view.CanCopy(), allowed) << pdf;
        SelectImage(window);
        window.Document().GetCaret().ResetSelection();
        EXPECT_EQ(view.CanCopy(), allowed) << pdf;
        // Copy as Table asks the same permission; a refusal leaves the clipboard alone.
        view.SelectTextInPages({0});
        const int32_t before = DocumentView::QueryClipboardKind();
        view.CopyTextAsTable();
        if (!allowed)
            EXPECT_EQ(DocumentView::ClipboardKind(), before);
    }
    DocumentPermissions::SetReporter(nullptr);
    ASSERT_EQ(refusals.size(), 3u);
    for (uint32_t text : refusals)
        EXPECT_EQ(text, DocumentPermissions::RefusalText(6));
}

TEST(EditCommands, CutOfAPictureCopiesItAndRemovesItAsOneUndoableEdit) {
    ViewWindow window(TextAndPicturePage());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    ASSERT_EQ(TracedImages(TextAndPicturePage()), 1u);
    view.SetEditMode(DocumentView::kEdit);
    SelectImage(window);
    const size_t steps = document.GetUndoHistory().GetCount();
    view.Cut();
    EXPECT_EQ(DocumentView::ClipboardKind(), 1);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps + 1);
    EXPECT_EQ(TracedImages(Saved(document, "cut.pdf")), 0u);
    view.Undo();
    EXPECT_EQ(TracedImages(Saved(document, "cut-undone.pdf")), 1u);
}

TEST(EditCommands, PasteOfAnEmptyClipboardAnswersNothingToPaste) {
    ViewWindow window(TextAndPicturePage());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTheClipboard->Clear();
    }
    GuiTest::Settle();
    const size_t steps = window.Document().GetUndoHistory().GetCount();
    EXPECT_EQ(view.Paste(false), -3);
    EXPECT_EQ(window.Document().GetUndoHistory().GetCount(), steps);
}

TEST(EditCommands, ResolutionPresetsChangeOnlyASelectedPicture) {
    ViewWindow window(TextAndPicturePage());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    ASSERT_EQ(ListedPpi(TextAndPicturePage()), 300);
    // A text block's frame: nothing changes and nothing is recorded.
    view.SetEditMode(DocumentView::kEdit);
    view.SelectTextInPages({0});
    view.SetActiveTransformer(
        std::make_unique<TextBlockTransformer>(document, &document.GetPageRepository(), 0, 0));
    const size_t steps = document.GetUndoHistory().GetCount();
    EXPECT_FALSE(view.ChangeImageResolution(150));
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps);
    EXPECT_EQ(ListedPpi(Saved(document, "text-selected.pdf")), 300);
    // The picture: 150 dpi across and down, and back with one undo.
    SelectImage(window);
    view.SetImageResolution(150.0f);
    EXPECT_EQ(document.GetUndoHistory().GetCount(), steps + 1);
    EXPECT_EQ(ListedPpi(Saved(document, "office.pdf")), 150);
    view.Undo();
    EXPECT_EQ(ListedPpi(Saved(document, "office-undone.pdf")), 300);
}

// A frame that only keeps the matrix the view gives it.
class MatrixProbe : public Transformer {
public:
    explicit MatrixProbe(int32_t pageIndex) : Transformer(pageIndex) {}
    int32_t GetKind() const override { return kImage; }
    int32_t HitTest(const Math::Point&) override { return -1; }
    void Paint(Graphics::Surface&) override {}
    Math::Point GetCenter() const override { return {}; }
    Math::Rectangle GetBoundingRectangle() const override { return {}; }
};

// The matrix of a frame is its page view's: the page's corners (612 x 792 points, y up) land
// on the corners of the page's rectangle in the client area (y down); a page that is not laid
// out leaves the frame's matrix alone.
TEST(EditCommands, AFrameTakesTheMatrixOfItsPagesView) {
    ViewWindow window(ViewTesting::MakePdf("undo-places", ViewTesting::Letters(8)));
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PageManager& pages = view.GetPageManager();
    ASSERT_TRUE(pages.IsPageLaidOut(1));
    ASSERT_FALSE(pages.IsPageLaidOut(6));
    view.UpdateTransformerMatrix(nullptr);
    const Math::Matrix sentinel = Math::Matrix::MatrixFromCoefficients(2, 0, 0, 2, 5, 5);

    MatrixProbe shown(1);
    shown.SetViewMatrix(sentinel);
    view.UpdateTransformerMatrix(&shown);
    const Math::Rectangle placed = pages.PageViewOfPage(1)->PageRectangle();
    ASSERT_GT(placed.Width(), 100.0f);
    Math::Point bottomLeft{0.0f, 0.0f};
    Math::Point topRight{612.0f, 792.0f};
    shown.GetViewMatrix().TransformPoint(bottomLeft);
    shown.GetViewMatrix().TransformPoint(topRight);
    EXPECT_NEAR(bottomLeft.x, placed.left, 1.0f);
    EXPECT_NEAR(bottomLeft.y, std::max(placed.top, placed.bottom), 1.0f);
    EXPECT_NEAR(topRight.x, placed.right, 1.0f);
    EXPECT_NEAR(topRight.y, std::min(placed.top, placed.bottom), 1.0f);

    MatrixProbe hidden(6);
    hidden.SetViewMatrix(sentinel);
    view.UpdateTransformerMatrix(&hidden);
    EXPECT_EQ(hidden.GetViewMatrix(), sentinel);
}

// Pictures whose every pixel differs from its neighbours (red across, green down, blue
// both), 60 x 40 pixels drawn 180 points wide: as an image XObject written by Ghostscript
// without lossy compression, and as an inline image of 6 x 4 pixels in a hand-made file.
fs::path ColourPicturePage() {
    return ViewTesting::MakePdf(
        "colour-picture", {},
        "<< /AutoFilterColorImages false /ColorImageFilter /FlateEncode "
        "/DownsampleColorImages false >> setdistillerparams "
        "<< /PageSize [612 792] >> setpagedevice "
        "/row 180 string def /y 0 def gsave 100 400 translate 180 120 scale "
        "60 40 8 [60 0 0 -40 0 40] { 0 1 59 { /x exch def row x 3 mul x 4 mul put "
        "row x 3 mul 1 add y 6 mul put row x 3 mul 2 add x y add 3 mul 255 and put } for "
        "/y y 1 add def row } false 3 colorimage grestore showpage");
}

fs::path InlinePicturePage() {
    const fs::path pdf = FixtureFolder() / "inline-picture.pdf";
    if (fs::exists(pdf))
        return pdf;
    std::string samples;
    const char* const hex = "0123456789abcdef";
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            for (int value : {x * 40, y * 60, 250 - 10 * (x + y)}) {
                samples += hex[value >> 4];
                samples += hex[value & 15];
            }
        }
    }
    const std::string content =
        "q 180 0 0 120 100 400 cm BI /W 6 /H 4 /CS /RGB /BPC 8 /F /AHx ID " + samples + "> EI Q";
    const std::string raw =
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> "
        "endobj\n4 0 obj << /Length " +
        std::to_string(content.size()) + " >> stream\n" + content +
        "\nendstream endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    // qpdf writes the cross-reference table the hand-made file lacks (and warns of it).
    const int exitCode =
        RunTool(FixtureFolder(),
                {"qpdf", FixtureFolder().Write("inline.raw.pdf", raw).string(), pdf.string()})
            .exitCode;
    EXPECT_TRUE(exitCode == 0 || exitCode == 3) << exitCode;
    return pdf;
}

// Width and height of a picture file, as ImageMagick's identify reads them.
std::string PictureSize(const fs::path& picture) {
    return RunTool(FixtureFolder(), {"identify", "-format", "%wx%h", picture.string()}).out;
}

// Copy Original Image puts the pixels the file holds on the clipboard, pixel for pixel what
// pdfimages extracts; the Copy command's picture is the image as the page draws it, at the
// view's scale.
TEST(EditCommands, CopyOriginalImageCopiesTheStoredPixelsAndCopyTheDrawnPicture) {
    struct Case {
        const char* name;
        fs::path (*fixture)();
        const char* size;
    };
    for (const Case& c :
         {Case{"xobject", ColourPicturePage, "60x40"}, Case{"inline", InlinePicturePage, "6x4"}}) {
        SCOPED_TRACE(c.name);
        const fs::path pdf = c.fixture();
        const std::string prefix =
            (FixtureFolder() / (std::string("extracted-") + c.name)).string();
        ASSERT_EQ(RunTool(FixtureFolder(), {"pdfimages", "-png", pdf.string(), prefix}).exitCode,
                  0);
        const fs::path extracted = prefix + "-000.png";
        ASSERT_EQ(PictureSize(extracted), c.size);

        ViewWindow window(pdf);
        DocumentView& view = window.View();
        ViewTesting::WaitForFrame(view);
        EXPECT_EQ(view.GetSelectedImageBitmap(), nullptr);
        view.SetEditMode(DocumentView::kEdit);
        SelectImage(window);
        const std::shared_ptr<Core::Image1> stored = view.GetSelectedImageBitmap();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::to_string(stored->GetWidth()) + "x" + std::to_string(stored->GetHeight()),
                  c.size);

        view.CopyImage(true);
        EXPECT_EQ(DocumentView::ClipboardKind(), 1);
        const fs::path copied = FixtureFolder().Write(std::string("original-") + c.name + ".png",
                                                      ReadClipboard("image/png"));
        ASSERT_EQ(PictureSize(copied), c.size);
        // Pixels that differ by more than a step of rounding: none.
        const CodecInterop::ToolResult differing =
            RunTool(FixtureFolder(), {"compare", "-metric", "AE", "-fuzz", "1%", copied.string(),
                                      extracted.string(), "null:"});
        EXPECT_EQ(differing.err, "0") << differing.err;

        // As drawn: the placed 3:2 frame at the view's scale, not the stored pixels.
        view.CopyImage(false);
        const fs::path drawn = FixtureFolder().Write(std::string("drawn-") + c.name + ".png",
                                                     ReadClipboard("image/png"));
        const std::string size = PictureSize(drawn);
        const size_t by = size.find('x');
        ASSERT_NE(by, std::string::npos) << size;
        const int width = std::stoi(size.substr(0, by));
        const int height = std::stoi(size.substr(by + 1));
        EXPECT_NE(size, c.size);
        EXPECT_NEAR(width * 2.0 / 3.0, height, 2.0) << size;
    }
}

// A text block's frame is no picture: nothing is copied, nothing is given.
TEST(EditCommands, CopyOriginalImageWithATextBlockSelectedCopiesNothing) {
    ViewWindow window(TextAndPicturePage());
    DocumentView& view = window.View();
    ViewTesting::WaitForFrame(view);
    PDFDocument& document = window.Document();
    {
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTheClipboard->Clear();
    }
    GuiTest::Settle();
    view.SetEditMode(DocumentView::kEdit);
    view.SetActiveTransformer(
        std::make_unique<TextBlockTransformer>(document, &document.GetPageRepository(), 0, 0));
    EXPECT_EQ(view.GetSelectedImageBitmap(), nullptr);
    view.CopyImage(true);
    EXPECT_EQ(DocumentView::QueryClipboardKind(), 0);
}

}  // namespace
