// The page size and page margin galleries of the main frame's ribbon, dropped down and chosen
// from with the mouse as a user would, and the font face gallery of a real document's fonts.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/gallery.h>
#include <wx/weakref.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/gallery_item_font_face.h"
#include "app/ribbon/bar/gallery_item_page_margin.h"
#include "app/ribbon/bar/gallery_item_page_size.h"
#include "app/ribbon/bar/gallery_popup.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/frame/ribbon_mouse_driver.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/shell/ui_images/command_images.h"
#include "engine/document/model/page.h"
#include "engine/document/model/test_document.h"
#include "engine/fonts/font_resource.h"
#include "engine/fonts/system_font_list.h"
#include "engine/page/resources/repository.h"
#include "tests/support/page_screenshot.h"

namespace {

using namespace std::chrono_literals;

// The runs of every command with the last integer each was given.
struct Runs {
    std::map<uint32_t, int> count;
    std::map<uint32_t, int> value;
};

class ValueAction : public Action {
public:
    ValueAction(uint32_t id, Runs* runs) : id_(id), runs_(runs) { Enable(); }
    void Execute(const ActionParams& parameters) override {
        ++runs_->count[id_];
        runs_->value[id_] = GetParamValue<int>(parameters);
    }
    void Update(const ActionParams&) override { Enable(); }

private:
    uint32_t id_;
    Runs* runs_;
};

// The pixels of a part of the screen, kept in the scratch folder under the name.
PageScreenshot::Picture ShotOf(const Core::Testing::ScratchFolder& scratch, const wxRect& area,
                               const std::string& name) {
    const std::filesystem::path path = scratch / name;
    const CodecInterop::ToolResult result = CodecInterop::RunTool(
        scratch, {"import", "-window", "root", "-crop",
                  std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                      std::to_string(area.x) + "+" + std::to_string(area.y),
                  "+repage", "png:" + path.string()});
    return result.exitCode == 0 ? PageScreenshot::ReadPng(path) : PageScreenshot::Picture{};
}

// Whether the drop-down looks as its picture in the goldens folder does.
void ExpectLooksLikeItsGolden(const Core::Testing::ScratchFolder& scratch, wxWindow* window,
                              const std::string& name) {
    ShotOf(scratch, window->GetScreenRect(), name);
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        scratch / name, std::filesystem::path(VORLA_TEST_SOURCE_DIR) / "goldens" / name));
}

class GalleriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            const uint32_t id = row.commandId;
            return [this, id] { return std::make_shared<ValueAction>(id, &runs_); };
        });
        frame_ = new MainFrame();
        frame_->SetSize(wxRect(0, 0, 1200, 700));
        frame_->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
        GuiTest::WaitShown(*frame_);
        ribbon_ = RibbonBuilder::Instance().GetRibbon();
    }
    void TearDown() override {
        if (frame_.get() != nullptr)
            frame_->Destroy();
        GuiTest::PumpUntil([&] { return frame_.get() == nullptr; });
        ActionRegistry::ResetForTesting(nullptr);
    }
    void ClickTab(uint32_t id) { RibbonMouse::ClickTab(ribbon_, window_, id); }
    static void MakeRoomForPages() { RibbonMouse::MakeRoomForPages(); }
    static GalleryPopup* DropDown(uint32_t command) { return RibbonMouse::DropDown(command); }
    static bool ChooseWithTheMouse(GalleryPopup* popup, int index) {
        return RibbonMouse::Choose(popup, index);
    }

    Runs runs_;
    wxWeakRef<MainFrame> frame_;
    std::string window_;
    PDFRibbonBar* ribbon_ = nullptr;
    Core::Testing::ScratchFolder scratch_;
};

TEST_F(GalleriesTest, TheFrameMakesTheThirteenPaperSizesAndTheFourMarginPresets) {
    const FrameGalleries& galleries = frame_->GetGalleries();
    struct Paper {
        int code;
        const char* name;
        const char* size;
    };
    // The sizes are the papers' millimetres over 25.4, to two decimals by hand.
    const Paper papers[] = {
        {0, "Letter", "8.5\" x 11\""},
        {2, "Tabloid", "11\" x 17\""},
        {6, "Executive", "7.25\" x 10.5\""},
        {7, "A3", "11.69\" x 16.54\""},
        {8, "A4", "8.27\" x 11.69\""},
        {10, "A5", "5.83\" x 8.27\""},
        {42, "Japanese Postcard", "3.94\" x 5.83\""},
        {80, "Japanese Postcard Rotated", "5.83\" x 3.94\""},
        {81, "Double Japanese Postcard Rotated", "5.83\" x 7.87\""},
        {70, "Japanese Envelope Kaku #2", "9.44\" x 13.06\""},
        {71, "Japanese Envelope Kaku #3", "8.5\" x 10.88\""},
        {85, "Japanese Envelope Chou #3 Rotated", "9.25\" x 4.75\""},
        {86, "Japanese Envelope Chou #4 Rotated", "8.06\" x 3.56\""},
    };
    ASSERT_EQ(galleries.pageSizes.Count(), std::size(papers));
    EXPECT_EQ(galleries.pageSizes.ItemWidth(), 270);
    EXPECT_EQ(galleries.pageSizes.ItemHeight(), 40);
    for (size_t i = 0; i < std::size(papers); ++i) {
        const auto* item = dynamic_cast<const GalleryItemPageSize*>(galleries.pageSizes.At(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->id, static_cast<uint32_t>(papers[i].code));
        EXPECT_EQ(item->caption, papers[i].name);
        EXPECT_EQ(item->tooltip, papers[i].name);
        EXPECT_EQ(item->GetSizeText(), papers[i].size) << papers[i].name;
    }
    // A code the paper table lacks gives an empty item.
    const GalleryItemPageSize none(500);
    EXPECT_TRUE(none.caption.empty());
    EXPECT_TRUE(none.GetSizeText().empty());

    ASSERT_EQ(galleries.pageMargins.Count(), 4u);
    const char* names[] = {"Normal", "Narrow", "Moderate", "Wide"};
    const char* values[] = {
        "Top:\t0.79\"\tBottom:\t0.79\"\nLeft:\t1.18\"\tRight:\t0.59\"",
        "Top:\t0.5\"\tBottom:\t0.5\"\nLeft:\t0.5\"\tRight:\t0.5\"",
        "Top:\t1\"\tBottom:\t1\"\nLeft:\t0.75\"\tRight:\t0.75\"",
        "Top:\t1\"\tBottom:\t1\"\nLeft:\t2\"\tRight:\t2\"",
    };
    for (size_t i = 0; i < 4; ++i) {
        const auto* item = dynamic_cast<const GalleryItemPageMargin*>(galleries.pageMargins.At(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->id, 2607 + i);
        EXPECT_EQ(item->caption, names[i]);
        EXPECT_EQ(item->ValuesText(), values[i]);
    }
}

TEST_F(GalleriesTest, SizeDropsDownItsPapersAndAChoiceRunsTheSizeCommand) {
    ASSERT_FALSE(window_.empty());
    ASSERT_NE(ribbon_, nullptr);
    ClickTab(2203);
    ASSERT_EQ(ribbon_->GetSelectedTabId(), 2203u);
    MakeRoomForPages();
    GalleryPopup* popup = DropDown(2601);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GalleryId(), 2603u);
    EXPECT_EQ(popup->Gallery()->GetCount(), 13u);

    // The drop-down as it must look: Letter, 8.5" x 11" at the top, A3 with 11.69" x 16.54".
    ExpectLooksLikeItsGolden(scratch_, popup, "page-size-gallery.png");

    // A4 is the fifth paper: chosen with the mouse it runs the size command with its code.
    ASSERT_TRUE(ChooseWithTheMouse(popup, 4));
    EXPECT_EQ(runs_.count[2601], 1);
    EXPECT_EQ(runs_.value[2601], 8);
}

TEST_F(GalleriesTest, MarginDropsDownItsPresetsAndWideRunsTheMarginCommand) {
    ASSERT_FALSE(window_.empty());
    ClickTab(2203);
    MakeRoomForPages();
    GalleryPopup* popup = DropDown(2604);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GalleryId(), 2606u);
    ExpectLooksLikeItsGolden(scratch_, popup, "page-margin-gallery.png");
    // Wide is the last preset, below what the drop-down shows at first.
    ASSERT_TRUE(ChooseWithTheMouse(popup, 3));
    EXPECT_EQ(runs_.count[2604], 1);
    EXPECT_EQ(runs_.value[2604], 2610);
}

// A PDF of three fonts made by Ghostscript: Helvetica and Palatino left out of the file, Nimbus
// Roman embedded.
std::filesystem::path ThreeFontsPdf(const Core::Testing::ScratchFolder& scratch) {
    const std::filesystem::path ps = scratch / "fonts.ps";
    std::ofstream(ps) << "%!PS\n/Helvetica findfont 24 scalefont setfont 72 700 moveto (Standard) "
                         "show\n/NimbusRoman-Regular findfont 24 scalefont setfont 72 650 moveto "
                         "(Embedded) show\n/Palatino-Roman findfont 24 scalefont setfont 72 600 "
                         "moveto (Substituted) show\nshowpage\n";
    const std::filesystem::path pdf = scratch / "fonts.pdf";
    const CodecInterop::ToolResult gs = CodecInterop::RunTool(
        scratch,
        {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
         "-sOutputFile=" + pdf.string(), "-c",
         "<< /NeverEmbed [/Helvetica /Palatino-Roman] >> setdistillerparams", "-f", ps.string()});
    EXPECT_EQ(gs.exitCode, 0) << gs.err;
    return pdf;
}

// Whether the item drawn shows the badge of a standard substitute or an installed face where
// the badge goes (its middle, at 1 + 5, 13 + 5).
bool ShowsABadge(const GalleryItem& item, const CommandImages& images) {
    wxBitmap canvas(290, 26, 24);
    {
        wxMemoryDC dc(canvas);
        item.Draw(dc, wxRect(0, 0, 290, 26), GalleryItem::State{}, &images);
    }
    const wxImage drawn = canvas.ConvertToImage();
    // The badges are green (S) and orange (St); the kind's picture under them is teal.
    int badge = 0;
    for (int y = 13; y < 23; ++y) {
        for (int x = 1; x < 11; ++x) {
            const int r = drawn.GetRed(x, y);
            const int g = drawn.GetGreen(x, y);
            const int b = drawn.GetBlue(x, y);
            badge += (g > 120 && r < 80 && b < 120) || (r > 150 && g < 110 && b < 60) ? 1 : 0;
        }
    }
    return badge > 10;
}

TEST(FontFaceGalleryTest, TheDocumentsFamiliesWithTheirBadgesThenTheInstalledOnes) {
    Core::Testing::ScratchFolder scratch;
    Core::Testing::TestDocument document;
    ASSERT_TRUE(document.Load(ThreeFontsPdf(scratch), Core::FileInfoDefaults{}));
    // A system with Helvetica and Nimbus Sans installed (one file of each style's face is enough
    // for the list).
    auto installed = [](const char* family) {
        Core::SystemFontEntry entry;
        entry.kind = Core::kFamilyKindType1;
        entry.familyName = family;
        entry.postScriptName = family;
        entry.baseFontName = family;
        entry.path = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
        return entry;
    };
    const Core::SystemFontList system({installed("Helvetica"), installed("Nimbus Sans")});
    document.GetRepository()->SetInstalledFonts(&system);
    document.GetPage(0)->Load();
    const Core::FontFamilyTable catalogue = document.GetRepository()->GetFontFamilies();
    GalleryItems items(0, 26);
    FillFontFaceItems(catalogue, items);
    CommandImages images;
    ASSERT_TRUE(LoadToolbarImages(images, 2510));
    ASSERT_TRUE(LoadToolbarImages(images, 2530));
    ASSERT_TRUE(LoadToolbarImages(images, 2531));

    ASSERT_GE(items.Count(), 4u);
    EXPECT_TRUE(items.At(0)->IsLabel());
    EXPECT_EQ(items.At(0)->caption, "Document Fonts");
    size_t systemLabel = 0;
    for (size_t i = 1; i < items.Count(); ++i) {
        if (items.At(i)->IsLabel()) {
            systemLabel = i;
            break;
        }
    }
    ASSERT_GT(systemLabel, 0u);
    EXPECT_EQ(items.At(systemLabel)->caption, "System Fonts");
    // The document's three families, each under its name. Helvetica, which the document leaves
    // out, is drawn with the engine's own standard face and the embedded face with its own
    // program: neither has a badge. Palatino, which the system lacks, is drawn with a substitute
    // and carries its badge.
    ASSERT_EQ(systemLabel, 4u);
    const CGallery_Item_Font_Face* helvetica = nullptr;
    const CGallery_Item_Font_Face* embedded = nullptr;
    const CGallery_Item_Font_Face* substituted = nullptr;
    for (size_t i = 1; i < systemLabel; ++i) {
        const auto* face = dynamic_cast<const CGallery_Item_Font_Face*>(items.At(i));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->caption, wxString::FromUTF8(face->GetFamily().name));
        EXPECT_EQ(face->id, 0u);
        const std::string& name = face->GetFamily().name;
        if (name == "Helvetica")
            helvetica = face;
        else if (name.find("Palatino") != std::string::npos)
            substituted = face;
        else if (name.find("Nimbus") != std::string::npos)
            embedded = face;
    }
    ASSERT_NE(helvetica, nullptr);
    ASSERT_NE(embedded, nullptr);
    ASSERT_NE(substituted, nullptr);
    EXPECT_EQ(helvetica->GetMark(), 0);
    EXPECT_EQ(embedded->GetMark(), 0);
    EXPECT_NE(substituted->GetMark(), 0);
    EXPECT_FALSE(ShowsABadge(*helvetica, images));
    EXPECT_FALSE(ShowsABadge(*embedded, images));
    EXPECT_TRUE(ShowsABadge(*substituted, images));
    // Helvetica is installed too: it is listed again under System Fonts, as is the other
    // installed family, neither with a badge.
    int helveticaInstalled = 0;
    for (size_t i = systemLabel + 1; i < items.Count(); ++i) {
        const auto* face = dynamic_cast<const CGallery_Item_Font_Face*>(items.At(i));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->GetMark(), 0);
        if (face->GetFamily() == helvetica->GetFamily()) {
            ++helveticaInstalled;
            EXPECT_FALSE(ShowsABadge(*face, images));
        }
    }
    EXPECT_EQ(helveticaInstalled, 1);
    ASSERT_EQ(items.Count(), systemLabel + 3);
    EXPECT_EQ(items.At(systemLabel + 1)->caption, "Helvetica");
    EXPECT_EQ(items.At(systemLabel + 2)->caption, "Nimbus Sans");

    // No families: the two labels alone.
    FillFontFaceItems(Core::FontFamilyTable{}, items);
    ASSERT_EQ(items.Count(), 2u);
    EXPECT_EQ(items.At(0)->caption, "Document Fonts");
    EXPECT_EQ(items.At(1)->caption, "System Fonts");
}

}  // namespace
