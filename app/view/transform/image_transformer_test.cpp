// Image and crop frames over a real Ghostscript page of three JPEG images, driven through the
// drag protocol in views at 100 % and 200 %, upright and turned a quarter: one undoable matrix
// action per changed drag, none for a click; files saved after a move, a scale and a rotation
// pass qpdf's check, and mutool reads each image's new placement there (and the original after
// an undo, the edited one after a redo). Crop frames update only the preview; a header's image
// goes to the header/footer manager. Expected placements are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/view/transform/image_transformer.h"
#include "app/view/transform/matrix_anchor.h"
#include "app/view/transform/transform_test_support.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_action_wrapper.h"
#include "engine/document/model/colontitle_page.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/page/elements/inline_image.h"
#include "tests/support/ppm_raster.h"

namespace {

using Math::Matrix;
using Math::Point;
using TransformTesting::DeviceOf;
using TransformTesting::Drag;
using TransformTesting::ExpectMatrix;
using TransformTesting::ExpectQpdfAccepts;
using TransformTesting::File;
using TransformTesting::kLetterBox;
using TransformTesting::OpenPage;
using TransformTesting::PageAt;
using TransformTesting::RefreshLog;
using TransformTesting::Scratch;
using TransformTesting::TracedPlacements;
using TransformTesting::ViewCases;
using TransformTesting::ViewMatrix;

const Matrix kFirst = Matrix::MatrixFromCoefficients(100, 0, 0, 100, 100, 450);

TEST(ImageTransformer, TheFixtureHoldsThreeImagesTwoOfThemUnderOneSharedClip) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    ExpectMatrix(page.images[0]->params.ctm, kFirst, 0.001f, "first");
    EXPECT_NE(page.images[0]->params.clipping, nullptr);
    EXPECT_EQ(page.images[0]->params.clipping, page.images[1]->params.clipping);
    EXPECT_NE(page.images[2]->params.clipping, page.images[0]->params.clipping);
}

TEST(ImageTransformer, AMoveIsOneUndoableMatrixActionInEveryViewAndAClickIsNone) {
    for (const TransformTesting::ViewCase& view : ViewCases()) {
        SCOPED_TRACE(view.name);
        OpenPage page(TransformTesting::ClippedImagesPage());
        ASSERT_EQ(page.images.size(), 3u);
        Core::GraphicsObject& image = *page.images[0];
        Core::UndoHistory& history = page.document.GetUndoHistory();
        ImageTransformer frame(page.document, 0, image, true);
        frame.SetViewMatrix(view.matrix);
        frame.SetActive(true);

        // A click in the middle: the matrices do not differ, nothing is recorded.
        const Point centre = frame.GetCenter();
        EXPECT_EQ(frame.HitTest(centre), 1);
        Drag(frame, centre, centre);
        EXPECT_EQ(history.GetCount(), 0u);
        EXPECT_FALSE(page.page->IsModified());

        // 40 pixels right and 20 down on the screen, whatever the view.
        const Point from = DeviceOf(view.matrix, centre);
        const Point to = PageAt(view.matrix, from.x + 40.0f, from.y + 20.0f);
        Drag(frame, centre, to);
        ASSERT_EQ(history.GetCount(), 1u);
        Matrix moved = kFirst;
        moved.Translate(to.x - centre.x, to.y - centre.y, false);
        ExpectMatrix(image.params.ctm, moved, 0.01f, "moved");
        EXPECT_TRUE(page.page->IsModified());
        // An undo step tells the document through its history, not beside it.
        EXPECT_EQ(page.document.modifiedCalls, 0);
        EXPECT_NEAR(frame.GetCenter().x, to.x, 0.01f);

        history.Undo(page.document);
        ExpectMatrix(image.params.ctm, kFirst, 0.0001f, "undone");
        history.Redo(page.document);
        ExpectMatrix(image.params.ctm, moved, 0.01f, "redone");
    }
}

struct SavedEdit {
    const char* name;
    // The press and the release in device pixels of a 100 % upright view.
    Point from;
    Point to;
    Matrix expected;
};

TEST(ImageTransformer, MovedScaledAndRotatedImagesAreWhatOtherToolsReadBack) {
    const Matrix view = ViewMatrix(1.0f, 0);
    // The first image spans device x 100 to 200, y 242 to 342; its centre is (150, 292).
    const float quarter = 90.0f * 3.1415927f / 3.1415f * 3.1415927f / 180.0f;
    const SavedEdit edits[] = {
        {"move", {150, 292}, {250, 252}, Matrix::MatrixFromCoefficients(100, 0, 0, 100, 200, 490)},
        // The right edge's handle 50 further right: half as wide again, the left edge kept.
        {"scale", {200, 292}, {250, 300}, Matrix::MatrixFromCoefficients(150, 0, 0, 100, 100, 450)},
        // The outer strip of the top-right corner a quarter turn on about the centre.
        {"rotate",
         {205, 242},
         {100, 242},
         Matrix::MatrixFromCoefficients(100 * std::cos(quarter), 100 * std::sin(quarter),
                                        -100 * std::sin(quarter), 100 * std::cos(quarter),
                                        150 - 50 * std::cos(quarter) + 50 * std::sin(quarter),
                                        500 - 50 * std::sin(quarter) - 50 * std::cos(quarter))},
    };
    // A save clears the history: each file is written from a document of its own, edited by
    // the drag and then undone, or undone and redone.
    enum Stage { kEdited, kUndone, kRedone };
    const auto saved = [&](const SavedEdit& edit, Stage stage) {
        OpenPage page(TransformTesting::ClippedImagesPage());
        EXPECT_EQ(page.images.size(), 3u);
        ImageTransformer frame(page.document, 0, *page.images[0], true);
        frame.SetViewMatrix(view);
        frame.SetActive(true);
        Drag(frame, PageAt(view, edit.from.x, edit.from.y), PageAt(view, edit.to.x, edit.to.y));
        Core::UndoHistory& history = page.document.GetUndoHistory();
        EXPECT_EQ(history.GetCount(), 1u);
        ExpectMatrix(page.images[0]->params.ctm, edit.expected, 0.01f, "in memory");
        if (stage != kEdited) {
            history.Undo(page.document);
        }
        if (stage == kRedone) {
            history.Redo(page.document);
        }
        static const char* const kNames[] = {"-edited.pdf", "-undone.pdf", "-redone.pdf"};
        const std::string path = page.Save(edit.name + std::string(kNames[stage])).string();
        ExpectQpdfAccepts(path);
        return TracedPlacements(path);
    };
    for (const SavedEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::vector<Matrix> after = saved(edit, kEdited);
        const std::vector<Matrix> before = saved(edit, kUndone);
        const std::vector<Matrix> again = saved(edit, kRedone);
        ASSERT_EQ(before.size(), 3u);
        ASSERT_EQ(after.size(), 3u);
        ASSERT_EQ(again.size(), 3u);
        ExpectMatrix(before[0], kFirst, 0.01f, "undone file");
        ExpectMatrix(after[0], edit.expected, 0.01f, "edited file");
        ExpectMatrix(again[0], edit.expected, 0.01f, "redone file");
        // The other images stay where they were.
        ExpectMatrix(after[1], before[1], 0.001f, "second image");
        ExpectMatrix(after[2], before[2], 0.001f, "third image");
    }
}

TEST(ImageTransformer, ActivatingAndDroppingAnActiveFrameRefreshesTheImageCommands) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    RefreshLog log;
    auto frame = std::make_unique<ImageTransformer>(page.document, 0, *page.images[2], true);
    EXPECT_TRUE(log.ids.empty());
    frame->SetActive(true);
    // 57643 is one of the commands of the group 2234.
    for (const uint32_t id : {2574u, 2414u, 2239u, 57643u}) {
        EXPECT_TRUE(log.Saw(id)) << id;
    }
    log.ids.clear();
    frame.reset();
    for (const uint32_t id : {2574u, 2414u, 2239u, 57643u}) {
        EXPECT_TRUE(log.Saw(id)) << id;
    }
    // An inactive frame leaves them alone.
    log.ids.clear();
    auto idle = std::make_unique<ImageTransformer>(page.document, 0, *page.images[2], true);
    idle.reset();
    EXPECT_TRUE(log.ids.empty());
}

TEST(ImageTransformer, AnImageDroppedOffThePageComesBackToTouchIt) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    ImageTransformer frame(page.document, 0, *page.images[2], false);
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    // The third image (400..500, 100..200) dropped 700 points to the right.
    Drag(frame, {450, 150}, {1150, 150});
    ExpectMatrix(page.images[2]->params.ctm,
                 Matrix::MatrixFromCoefficients(100, 0, 0, 100, 512, 100), 0.01f, "back");
    // Rotation needs rotate handles: with plain ones the outer strip of the top-right corner,
    // now at (612, 200), resizes.
    EXPECT_EQ(frame.HitTest({618, 205}), 18);
}

// A document of one page whose header shows an inline image 20 points square at (100, 740).
class HeaderImage : public Core::Testing::DocumentTest {
protected:
    void SetUp() override {
        document_ = Open({
            {1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>"},
            {3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"},
            {4, Core::Testing::PdfBuilder::Stream("", "0 0 5 5 re f")},
        });
        auto manager = std::make_unique<Core::CoreColontitleMng>(*document_);
        manager_ = manager.get();
        document_->SetColontitleManager(std::move(manager));
        static Core::Testing::ContentPage content;
        content.Load("20 0 0 20 100 740 cm BI /W 1 /H 1 /CS /G /BPC 8 ID a\nEI\n");
        std::unique_ptr<Core::PageElement> image =
            content.Sequence().Remove(content.Nth<Core::InlineImage>(0));
        image_ = dynamic_cast<Core::GraphicsObject*>(image.get());
        auto header = std::make_unique<Core::Colontitle>(Core::AllPages,
                                                         document_->CreateColontitlePage(nullptr));
        header->InsertElement(std::move(image), -1);
        manager_->InsertColontitle(std::move(header));
    }
    void TearDown() override { document_->StopPageWorkers(); }

    std::unique_ptr<Core::Testing::TestDocument> document_;
    Core::CoreColontitleMng* manager_ = nullptr;
    Core::GraphicsObject* image_ = nullptr;
};

TEST_F(HeaderImage, AHeadersImageMoveIsRecordedByTheHeaderManager) {
    ImageTransformer frame(*document_, 0, *image_, true);
    frame.SetViewMatrix(ViewMatrix(1.0f, 0));
    Drag(frame, {110, 750}, {160, 700});
    ExpectMatrix(image_->params.ctm, Matrix::MatrixFromCoefficients(20, 0, 0, 20, 150, 690), 0.01f,
                 "moved");
    // The manager wrapped it for the header's pages; no plain matrix action is in the history.
    Core::UndoHistory& history = document_->GetUndoHistory();
    ASSERT_EQ(history.GetCount(), 1u);
    document_->Undo();
    ExpectMatrix(image_->params.ctm, Matrix::MatrixFromCoefficients(20, 0, 0, 20, 100, 740),
                 0.0001f, "undone");
    EXPECT_FALSE(history.CanUndo());
    // An undo step tells the document through its history, not beside it.
    EXPECT_EQ(document_->modifiedCalls, 0);
}

// For each image of a file, the outlines of the clip paths in force where mutool draws it, in
// page space (mutool's device has y downward, 792 points high).
std::vector<std::vector<std::vector<Point>>> TracedImageClips(const std::string& path) {
    const CodecInterop::ToolResult trace =
        CodecInterop::RunTool(Scratch(), {"mutool", "trace", path});
    EXPECT_EQ(trace.exitCode, 0) << trace.err;
    static const std::regex kTag(R"re(<(clip_path|moveto|lineto|pop_clip|fill_image)\b([^>]*)>)re");
    const auto attribute = [](const std::string& attributes, const std::string& name) {
        const std::regex value(" " + name + "=\"([^\"]*)\"");
        std::smatch found;
        return std::regex_search(attributes, found, value) ? found[1].str() : std::string();
    };
    std::vector<std::vector<std::vector<Point>>> images;
    std::vector<std::vector<Point>> open;
    float t[6] = {1, 0, 0, 1, 0, 0};
    for (auto it = std::sregex_iterator(trace.out.begin(), trace.out.end(), kTag);
         it != std::sregex_iterator(); ++it) {
        const std::string tag = (*it)[1].str();
        const std::string attributes = (*it)[2].str();
        if (tag == "clip_path") {
            std::istringstream values(attribute(attributes, "transform"));
            for (float& v : t) {
                values >> v;
            }
            open.emplace_back();
        } else if ((tag == "moveto" || tag == "lineto") && !open.empty()) {
            const float x = std::stof(attribute(attributes, "x"));
            const float y = std::stof(attribute(attributes, "y"));
            open.back().push_back(
                {t[0] * x + t[2] * y + t[4], 792.0f - (t[1] * x + t[3] * y + t[5])});
        } else if (tag == "pop_clip" && !open.empty()) {
            open.pop_back();
        } else if (tag == "fill_image") {
            images.push_back(open);
        }
    }
    return images;
}

// Every expected corner is a point of the outline.
void ExpectCorners(const std::vector<Point>& outline, const std::vector<Point>& corners,
                   const char* what) {
    SCOPED_TRACE(what);
    for (const Point& corner : corners) {
        const bool found = std::any_of(outline.begin(), outline.end(), [&](const Point& p) {
            return std::fabs(p.x - corner.x) < 0.05f && std::fabs(p.y - corner.y) < 0.05f;
        });
        EXPECT_TRUE(found) << "no outline point at (" << corner.x << ", " << corner.y << ")";
    }
}

TEST(ImageTransformer, ATurnedPictureTurnsItsOwnClipWithItAndUndoTurnsItBack) {
    // The picture spans (100, 450) to (200, 550) under a clip of that rectangle; its top-right
    // corner handle is taken to 75 degrees about the centre (150, 500): 30 degrees on.
    const float turn = 30.0f * 3.1415927f / 180.0f;
    const float cosine = std::cos(turn);
    const float sine = std::sin(turn);
    const auto turned = [&](float x, float y) {
        return Point{150 + (x - 150) * cosine - (y - 500) * sine,
                     500 + (x - 150) * sine + (y - 500) * cosine};
    };
    const std::vector<Point> upright = {{100, 450}, {200, 450}, {200, 550}, {100, 550}};
    const std::vector<Point> rotated = {turned(100, 450), turned(200, 450), turned(200, 550),
                                        turned(100, 550)};
    const Matrix expected = Matrix::MatrixFromCoefficients(
        100 * cosine, 100 * sine, -100 * sine, 100 * cosine, 150 - 50 * cosine + 50 * sine,
        500 - 50 * sine - 50 * cosine);
    const float handleTo = 75.0f * 3.1415927f / 180.0f;

    enum Stage { kEdited, kUndone, kRedone };
    const auto saved = [&](Stage stage) {
        OpenPage page(TransformTesting::PictureInItsClipPage());
        EXPECT_EQ(page.images.size(), 1u);
        ImageTransformer frame(page.document, 0, *page.images[0], true);
        const Matrix view = ViewMatrix(1.0f, 0);
        frame.SetViewMatrix(view);
        frame.SetActive(true);
        // The press in the outer strip just right of the corner (device 200, 242).
        Drag(frame, PageAt(view, 205, 242),
             Point{150 + 70 * std::cos(handleTo), 500 + 70 * std::sin(handleTo)});
        Core::UndoHistory& history = page.document.GetUndoHistory();
        EXPECT_EQ(history.GetCount(), 1u);
        ExpectMatrix(page.images[0]->params.ctm, expected, 0.01f, "in memory");
        if (stage != kEdited) {
            history.Undo(page.document);
        }
        if (stage == kRedone) {
            history.Redo(page.document);
        }
        static const char* const kNames[] = {"turned-clip-edited.pdf", "turned-clip-undone.pdf",
                                             "turned-clip-redone.pdf"};
        const std::string path = page.Save(kNames[stage]).string();
        ExpectQpdfAccepts(path);
        return path;
    };
    const std::string edited = saved(kEdited);
    for (const auto& [name, path, corners] :
         {std::tuple{"edited", edited, rotated}, std::tuple{"undone", saved(kUndone), upright},
          std::tuple{"redone", saved(kRedone), rotated}}) {
        SCOPED_TRACE(name);
        const auto clips = TracedImageClips(path);
        ASSERT_EQ(clips.size(), 1u);
        ASSERT_EQ(clips[0].size(), 1u);
        ExpectCorners(clips[0][0], corners, "clip of the picture");
    }

    // The picture's turned top corner, at 85 % of the way out from the centre, lies above the
    // old clip (y 550): pdftoppm draws the picture there, not the white page.
    const CodecInterop::ToolResult drawn = CodecInterop::RunTool(
        Scratch(), {"pdftoppm", "-r", "72", "-singlefile", edited, edited + "-page"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const DocumentInterop::Raster raster = DocumentInterop::ReadPpm(edited + "-page.ppm");
    const Point inside = turned(150 + 0.85f * 50, 500 + 0.85f * 50);
    ASSERT_GT(inside.y, 552.0f);
    const std::vector<int> pixel =
        raster.At(static_cast<int>(inside.x), 792 - static_cast<int>(std::ceil(inside.y)));
    EXPECT_NE(pixel, (std::vector<int>{255, 255, 255}));
}

TEST(CropTransformer, AReleaseOnlyUpdatesThePreviewAndTheClippedPartIsWhatTheFrameCovers) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    Core::GraphicsObject& image = *page.images[2];
    const Matrix placement = image.params.ctm;
    RefreshLog log;
    {
        CropTransformer crop(page.document, 0, image);
        crop.SetViewMatrix(ViewMatrix(2.0f, 90));
        crop.SetActive(true);
        EXPECT_EQ(crop.GetKind(), 16);
        EXPECT_EQ(image.GetCropMatrix(), placement);
        EXPECT_EQ(image.GetCropClip(), nullptr);
        // The left edge's handle to the middle: the frame covers the right half.
        Drag(crop, {400, 150}, {450, 150});
        EXPECT_EQ(page.document.GetUndoHistory().GetCount(), 0u);
        EXPECT_EQ(image.params.ctm, placement);
        ASSERT_NE(image.GetCropClip(), nullptr);
        ExpectMatrix(image.GetCropMatrix(), Matrix::MatrixFromCoefficients(50, 0, 0, 100, 450, 100),
                     0.01f, "preview");
        EXPECT_TRUE(page.page->IsModified());
        const Math::Rectangle kept = crop.GetCropRectangle();
        EXPECT_NEAR(kept.left, 0.5f, 0.0001f);
        EXPECT_NEAR(kept.right, 1.0f, 0.0001f);
        EXPECT_NEAR(kept.bottom, 1.0f, 0.0001f);
        EXPECT_NEAR(kept.top, 0.0f, 0.0001f);
        ExpectMatrix(crop.GetCropMatrix(), Matrix::MatrixFromCoefficients(50, 0, 0, 100, 450, 100),
                     0.01f, "kept");
        EXPECT_NEAR(crop.GetCenter().x, 475.0f, 0.01f);

        // The frame back to the whole width, its bottom edge raised to the middle, then moved
        // up by a quarter: only the part inside the image counts, its top quarter.
        Drag(crop, {450, 150}, {400, 150});
        Drag(crop, {450, 100}, {450, 150});
        Drag(crop, {450, 175}, {450, 200});
        ExpectMatrix(crop.GetOwnMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 50, 400, 175),
                     0.01f, "frame");
        const Math::Rectangle top = crop.GetCropRectangle();
        EXPECT_NEAR(top.left, 0.0f, 0.0001f);
        EXPECT_NEAR(top.right, 1.0f, 0.0001f);
        EXPECT_NEAR(top.top, 0.0f, 0.0001f);
        EXPECT_NEAR(top.bottom, 0.25f, 0.0001f);
        ExpectMatrix(crop.GetCropMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 25, 400, 175),
                     0.01f, "kept top");
        EXPECT_EQ(page.document.GetUndoHistory().GetCount(), 0u);
    }
    // Leaving crop mode drops the preview.
    EXPECT_EQ(image.GetCropClip(), nullptr);
    EXPECT_EQ(image.GetCropMatrix(), Matrix());
}

TEST(CropTransformer, AFrameDroppedOffThePageComesBackAndAClickChangesNothing) {
    OpenPage page(TransformTesting::ClippedImagesPage());
    ASSERT_EQ(page.images.size(), 3u);
    Core::GraphicsObject& image = *page.images[2];
    CropTransformer crop(page.document, 0, image);
    crop.SetViewMatrix(ViewMatrix(4.0f / 3.0f, 0));
    Drag(crop, {450, 150}, {450, 150});
    EXPECT_EQ(image.GetCropClip(), nullptr);
    EXPECT_FALSE(page.page->IsModified());
    // Dropped 1000 points below the page: the frame's bottom comes back onto the page's bottom.
    Drag(crop, {450, 150}, {450, -850});
    ExpectMatrix(crop.GetOwnMatrix(), Matrix::MatrixFromCoefficients(100, 0, 0, 100, 400, 0), 0.01f,
                 "frame");
    ASSERT_NE(image.GetCropClip(), nullptr);
    ExpectMatrix(image.GetCropMatrix(), crop.GetOwnMatrix(), 0.001f, "preview");
    EXPECT_EQ(page.document.GetUndoHistory().GetCount(), 0u);
    // The hit test follows the frame, not the image.
    EXPECT_EQ(crop.HitTest({450, 50}), 1);
    EXPECT_EQ(crop.HitTest({450, 150}), -1);
    EXPECT_EQ(crop.HitTest({450, 100}), 14);
}

}  // namespace
