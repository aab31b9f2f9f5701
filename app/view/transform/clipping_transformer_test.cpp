// The clipping frame over the Ghostscript page whose first two images share one clip list:
// the first move of a drag gives the edited image its own list and clip path, the release
// records both copies and the path's move as one edit, undo gives the sharing back; the saved
// file passes qpdf's check and pdftoppm draws the first image clipped by the moved path while
// the second keeps the old one. A text clip is dragged but not changed, and copies that no
// release recorded are taken back when the frame goes.
#include <gtest/gtest.h>

#include <memory>

#include "app/view/transform/clipping_transformer.h"
#include "app/view/transform/transform_test_support.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/clipping.h"
#include "engine/page/elements/vector_clip_object.h"
#include "engine/page/elements/vector_image.h"
#include "tests/support/ppm_raster.h"

namespace {

using Math::Matrix;
using TransformTesting::Drag;
using TransformTesting::OpenPage;
using TransformTesting::Scratch;
using TransformTesting::ViewMatrix;

// The clip rectangle 50..350 by 400..700 as a frame.
const Matrix kClipFrame = Matrix::MatrixFromCoefficients(300, 0, 0, 300, 50, 400);

const Matrix& PathMatrix(const std::shared_ptr<Core::CClip_Object>& clip) {
    return dynamic_cast<Core::CVector_Clip_Object&>(*clip).GetPath()->params.ctm;
}

struct ClippedPage : OpenPage {
    ClippedPage() : OpenPage(TransformTesting::ClippedImagesPage()) {
        EXPECT_EQ(images.size(), 3u);
        shared = images[0]->params.clipping;
        clip = shared->GetObjects().at(0);
        pathMatrix = PathMatrix(clip);
    }
    std::unique_ptr<ClippingTransformer> Frame() {
        auto frame = std::make_unique<ClippingTransformer>(document, 0, kClipFrame, *images[0]);
        frame->SetClipObject(clip);
        frame->SetViewMatrix(ViewMatrix(1.0f, 0));
        frame->SetActive(true);
        return frame;
    }
    // The first image's clipping is the shared list with the original path.
    void ExpectSharedAgain() const {
        EXPECT_EQ(images[0]->params.clipping, shared);
        EXPECT_EQ(images[1]->params.clipping, shared);
        ASSERT_EQ(shared->GetObjects().size(), 1u);
        EXPECT_EQ(shared->GetObjects()[0], clip);
        EXPECT_EQ(PathMatrix(clip), pathMatrix);
    }

    std::shared_ptr<Core::CClipping> shared;
    std::shared_ptr<Core::CClip_Object> clip;
    Matrix pathMatrix;
};

// The RGB of the page point in pdftoppm's drawing at 72 pixels per inch.
uint32_t DrawnAt(const DocumentInterop::Raster& raster, int x, int y) {
    const size_t at = (static_cast<size_t>(792 - y) * static_cast<size_t>(raster.width) +
                       static_cast<size_t>(x)) *
                      3;
    return (uint32_t{raster.rgb[at]} << 16) | (uint32_t{raster.rgb[at + 1]} << 8) |
           raster.rgb[at + 2];
}

DocumentInterop::Raster Draw(const std::string& path) {
    const CodecInterop::ToolResult drawn = CodecInterop::RunTool(
        Scratch(), {"pdftoppm", "-r", "72", "-singlefile", path, path + "-page"});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
    return DocumentInterop::ReadPpm(path + "-page.ppm");
}

TEST(ClippingTransformer, MovingASharedClipCopiesListAndPathAndUndoSharesThemAgain) {
    // A save clears the history and may load the page anew: the file before the edit comes
    // from a document of its own, the edited one is saved last.
    const std::string before = ClippedPage().Save("clip-before.pdf").string();
    ClippedPage page;
    ASSERT_GT(page.shared.use_count(), 1);
    auto frame = page.Frame();
    EXPECT_EQ(frame->GetKind(), 4);
    EXPECT_EQ(frame->HitTest({200, 550}), 1);
    EXPECT_EQ(frame->HitTest({400, 550}), -1);

    // 100 points right: the path now spans 150..450 and hides the first image's left half.
    frame->OnMouseDown({200, 550}, true);
    frame->OnMouseMove({250, 550});
    // The copies are made at the first move, before the release.
    EXPECT_NE(page.images[0]->params.clipping, page.shared);
    EXPECT_NE(frame->GetClipObject(), page.clip);
    frame->OnMouseMove({300, 550});
    frame->OnMouseUp({300, 550}, TransformTesting::kLetterBox);
    EXPECT_FALSE(frame->HasPendingCopy());

    Core::UndoHistory& history = page.document.GetUndoHistory();
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_EQ(page.images[1]->params.clipping, page.shared);
    EXPECT_EQ(page.shared->GetObjects()[0], page.clip);
    EXPECT_EQ(PathMatrix(page.clip), page.pathMatrix);
    ASSERT_NE(page.images[0]->params.clipping, nullptr);
    const std::shared_ptr<Core::CClip_Object> copy =
        page.images[0]->params.clipping->GetObjects()[0];
    EXPECT_EQ(copy, frame->GetClipObject());
    Matrix moved = page.pathMatrix;
    moved.Translate(100, 0, false);
    EXPECT_EQ(PathMatrix(copy), moved);
    EXPECT_TRUE(page.page->IsModified());

    history.Undo(page.document);
    page.ExpectSharedAgain();
    history.Redo(page.document);
    EXPECT_EQ(page.images[1]->params.clipping, page.shared);
    ASSERT_NE(page.images[0]->params.clipping, page.shared);
    EXPECT_EQ(PathMatrix(page.images[0]->params.clipping->GetObjects()[0]), moved);
    frame.reset();
    const std::string edited = page.Save("clip-edited.pdf").string();

    for (const std::string& path : {before, edited}) {
        const CodecInterop::ToolResult check =
            CodecInterop::RunTool(Scratch(), {"qpdf", "--check", path});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
    const DocumentInterop::Raster original = Draw(before);
    const DocumentInterop::Raster clipped = Draw(edited);
    ASSERT_EQ(original.width, 612);
    ASSERT_EQ(clipped.width, 612);
    // The first image's left half: shown before, clipped away after.
    EXPECT_NE(DrawnAt(original, 125, 500), 0xFFFFFFu);
    EXPECT_EQ(DrawnAt(clipped, 125, 500), 0xFFFFFFu);
    // Its right half and the second image, under the old path, are drawn as they were.
    EXPECT_EQ(DrawnAt(clipped, 175, 500), DrawnAt(original, 175, 500));
    EXPECT_EQ(DrawnAt(clipped, 270, 500), DrawnAt(original, 270, 500));
    EXPECT_NE(DrawnAt(clipped, 270, 500), 0xFFFFFFu);
}

TEST(ClippingTransformer, APathHeldByTwoListsIsClonedAtTheFirstMove) {
    ClippedPage page;
    // Each image with a list of its own, both holding the one path.
    page.images[0]->params.clipping = page.shared->Clone();
    ASSERT_EQ(page.clip->GetUseCount(), 2);
    // Held only by the image, so that the list itself is not shared.
    const Core::CClipping* own = page.images[0]->params.clipping.get();
    auto frame = page.Frame();
    frame->OnMouseDown({200, 550}, true);
    frame->OnMouseMove({200, 500});
    EXPECT_EQ(page.images[0]->params.clipping.get(), own);
    EXPECT_NE(frame->GetClipObject(), page.clip);
    EXPECT_EQ(page.clip->GetUseCount(), 1);
    frame->OnMouseUp({200, 500}, TransformTesting::kLetterBox);
    ASSERT_EQ(page.document.GetUndoHistory().GetCount(), 1u);
    EXPECT_EQ(page.shared->GetObjects()[0], page.clip);
    EXPECT_EQ(PathMatrix(page.clip), page.pathMatrix);
    Matrix moved = page.pathMatrix;
    moved.Translate(0, -50, false);
    EXPECT_EQ(PathMatrix(own->GetObjects()[0]), moved);
    page.document.GetUndoHistory().Undo(page.document);
    EXPECT_EQ(own->GetObjects()[0], page.clip);
    EXPECT_EQ(page.clip->GetUseCount(), 2);
}

TEST(ClippingTransformer, ARotateHandleTurnsThePathAboutTheFramesCentre) {
    ClippedPage page;
    auto frame = page.Frame();
    // The outer strip of the top-right corner (350, 700), a quarter turn on about (200, 550).
    frame->OnMouseDown({355, 700}, true);
    ASSERT_TRUE(frame->IsRotating());
    frame->OnMouseMove({50, 700});
    frame->OnMouseUp({50, 700}, TransformTesting::kLetterBox);
    ASSERT_EQ(page.document.GetUndoHistory().GetCount(), 1u);
    // A corner of the rectangle goes where the quarter turn takes it: (50, 400) to (350, 400).
    Math::Point corner(50, 400);
    page.pathMatrix.GetInverted().TransformPoint(corner);
    PathMatrix(frame->GetClipObject()).TransformPoint(corner);
    EXPECT_NEAR(corner.x, 350.0f, 0.1f);
    EXPECT_NEAR(corner.y, 400.0f, 0.1f);
}

TEST(ClippingTransformer, ADragWithoutChangeKeepsTheCopyForTheNextAndDroppingTheFrameUndoesIt) {
    ClippedPage page;
    {
        auto frame = page.Frame();
        // Out and back: the copies are made, the release changes nothing.
        frame->OnMouseDown({200, 550}, true);
        frame->OnMouseMove({260, 550});
        frame->OnMouseMove({200, 550});
        frame->OnMouseUp({200, 550}, TransformTesting::kLetterBox);
        EXPECT_TRUE(frame->HasPendingCopy());
        EXPECT_EQ(page.document.GetUndoHistory().GetCount(), 0u);
        EXPECT_NE(page.images[0]->params.clipping, page.shared);
        // The next drag that changes the path records the copies with it.
        Drag(*frame, {200, 550}, {210, 550});
        EXPECT_FALSE(frame->HasPendingCopy());
        ASSERT_EQ(page.document.GetUndoHistory().GetCount(), 1u);
    }
    page.document.GetUndoHistory().Undo(page.document);
    page.ExpectSharedAgain();

    ClippedPage other;
    {
        auto frame = other.Frame();
        // A click without a move makes no copy.
        frame->OnMouseDown({200, 550}, true);
        frame->OnMouseUp({200, 550}, TransformTesting::kLetterBox);
        EXPECT_FALSE(frame->HasPendingCopy());
        frame->OnMouseDown({200, 550}, true);
        frame->OnMouseMove({230, 550});
        frame->OnMouseMove({200, 550});
        frame->OnMouseUp({200, 550}, TransformTesting::kLetterBox);
        ASSERT_TRUE(frame->HasPendingCopy());
        EXPECT_NE(other.images[0]->params.clipping, other.shared);
        EXPECT_NE(frame->GetClipObject(), other.clip);
    }
    // The copies went with the frame: the image has the shared list and path again.
    EXPECT_EQ(other.document.GetUndoHistory().GetCount(), 0u);
    other.ExpectSharedAgain();
}

class TextClip : public Core::Testing::DocumentTest {};

TEST_F(TextClip, ATextClipCanBeDraggedButItsReleaseChangesNothing) {
    auto document = Open({
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>"},
        {3,
         "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> "
         ">> >>"},
        {4, Core::Testing::PdfBuilder::Stream(
                "", "BT /F1 48 Tf 7 Tr 100 500 Td (Clip) Tj ET 0 0 612 792 re f")},
        {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
    });
    Core::Page* page = document->GetPageRepository().Find(0);
    page->Load();
    Core::GraphicsObject* filled = nullptr;
    for (size_t i = 0; i < page->GetContent().size(); ++i) {
        auto* element = dynamic_cast<Core::GraphicsObject*>(page->GetContent().GetChild(i));
        if (element != nullptr && element->params.clipping != nullptr) {
            filled = element;
        }
    }
    ASSERT_NE(filled, nullptr);
    const std::shared_ptr<Core::CClip_Object> text = filled->params.clipping->GetObjects().at(0);
    ASSERT_EQ(text->GetKind(), Core::CClip_Object::kText);
    {
        ClippingTransformer frame(*document, 0,
                                  Matrix::MatrixFromCoefficients(100, 0, 0, 40, 100, 500), *filled);
        frame.SetClipObject(text);
        frame.SetViewMatrix(ViewMatrix(1.0f, 0));
        Drag(frame, {150, 520}, {250, 520});
        EXPECT_EQ(frame.GetOwnMatrix().e(), 200.0f);
        EXPECT_EQ(frame.GetClipObject(), text);
    }
    EXPECT_EQ(document->GetUndoHistory().GetCount(), 0u);
    EXPECT_EQ(filled->params.clipping->GetObjects().at(0), text);
    document->StopPageWorkers();
}

}  // namespace
