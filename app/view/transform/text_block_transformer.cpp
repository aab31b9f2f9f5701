/*
 * Turns drags on a text block's frame into undoable edits of the document. The press picks a
 * handle and starts its drag, and each move lets that handle work out a target point, which it
 * writes into the `dragTarget_` it shares with the transformer. Paint shows the handle's preview
 * while the block itself stays unchanged. The release picks the edit by the handle's id and
 * records it as one compound in the undo history. The block is found by page and block index on
 * each use, and most methods do nothing or return an empty value when it is gone.
 */
#include "app/view/transform/text_block_transformer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "app/view/transform/text_block_anchor.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/text/text_scale_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/render/graphics/surface_state_guard.h"
#include "engine/text/blocks/text_block.h"

namespace {

// Holds no alpha: Paint adds it according to whether the frame is active.
constexpr uint32_t kFrameColor = 0x639AE7u;
constexpr float kFrameRadius = 5.0f;

}  // namespace

// The locations are made from the block's present counts, so its paragraphs, words and parts must
// still be the same when the edit is applied. One paragraph with a word of three parts and a word
// of one part gives nine actions: one for the block, one for the paragraph, four and two for the
// words, and one for the relayout. The factor is a ratio, so 150 percent is passed as 1.5.
void AppendTextBlockScale(Core::MultipleAction& edit, Core::PageRepository* pages,
                          int32_t pageIndex, int32_t blockIndex, const Core::TextBlock& block,
                          float factor) {
    auto location = [&](int32_t paragraph, int32_t word, int32_t part) {
        Core::TextPosition position;
        position.page = pageIndex;
        position.block = blockIndex;
        position.paragraph = paragraph;
        position.word = word;
        position.part = part;
        return Core::TextLocation(pages, position);
    };
    edit.Add(std::make_unique<Core::TextBlockScaleAction>(location(0, 0, 0), factor));
    for (size_t p = 0; p < block.GetParagraphCount(); ++p) {
        const auto paragraph = static_cast<int32_t>(p);
        edit.Add(std::make_unique<Core::ParagraphScaleAction>(location(paragraph, 0, 0), factor));
        const Core::Paragraph& words = block.GetParagraph(p);
        for (size_t w = 0; w < words.GetWordCount(); ++w) {
            // Every part, then the word's end at the part count.
            for (size_t part = 0; part <= words.GetWord(w).GetPartCount(); ++part) {
                edit.Add(std::make_unique<Core::WordPartScaleAction>(
                    location(paragraph, static_cast<int32_t>(w), static_cast<int32_t>(part)),
                    factor));
            }
        }
    }
    // Added last, so that the relayout comes after the block, its paragraphs and its words have
    // their scale actions in the edit.
    edit.Add(std::make_unique<Core::UpdateTextBlockAction>(false, location(0, 0, 0)));
}

TextBlockTransformer::TextBlockTransformer(Core::Document& document, Core::PageRepository* pages,
                                           int32_t pageIndex, int32_t blockIndex)
    : Transformer(pageIndex), pages_(pages), blockIndex_(blockIndex), document_(&document) {
    // The corners first, so that near a corner it wins over the two edges that meet there.
    for (const int32_t id : {0, 2, 4, 6}) {
        // Each handle keeps the address of this object's `dragTarget_` and of its drag start. What
        // a handle's drag writes there is what OnMouseUp reads.
        AddAnchor(std::make_shared<ScaleRotateTextBlockAnchor>(id, &dragTarget_, &DragStart()));
    }
    // Handles are added as 0, 2, 4, 6, 1, 3, 5, 7, so a handle's index in the list is not its id:
    // the right edge has id 3 but index 5. Code that chooses by handle must compare GetId().
    AddAnchor(std::make_shared<MoveTextBlockAnchor>(1, &dragTarget_, &DragStart()));
    AddAnchor(std::make_shared<StretchTextBlockAnchor>(3, &dragTarget_, &DragStart()));
    AddAnchor(std::make_shared<MoveTextBlockAnchor>(5, &dragTarget_, &DragStart()));
    AddAnchor(std::make_shared<StretchTextBlockAnchor>(7, &dragTarget_, &DragStart()));
    // Puts the new handles on the block's corners; until then they have no block and no segment.
    // If the block isn't found they stay that way.
    UpdateAnchors();
}

float TextBlockTransformer::GetBlockRotation() const {
    const Core::TextBlock* block = Block();
    return block != nullptr ? block->GetAngle() : 0.0f;
}

// The outline's eight points are numbered like the handle ids, so 3 is the middle of the right
// side and 7 that of the left. A cursor other than 12 gets the left side. Without a block the
// result is GetCenter()'s zero point.
Math::Point TextBlockTransformer::GetSideMiddle(int32_t cursor) const {
    const Core::TextBlock* block = Block();
    if (block == nullptr)
        return GetCenter();
    const std::array<Math::Point, 8> points =
        AnchorPointsOfOutline(block->GetCorners(block->GetBounds()));
    return points[cursor == 12 ? 3 : 7];
}

Core::TextBlock* TextBlockTransformer::Block() const {
    // EditPageIndex() does not go through the virtual GetPageIndex(). A header's frame shown over
    // page 7 therefore still finds its block on page 0 of the item's own list.
    Core::Page* page = pages_ != nullptr ? pages_->Find(EditPageIndex()) : nullptr;
    if (page == nullptr || blockIndex_ < 0 ||
        static_cast<size_t>(blockIndex_) >= page->GetTextBlockCount()) {
        return nullptr;
    }
    return &page->GetTextBlock(static_cast<size_t>(blockIndex_));
}

Core::TextLocation TextBlockTransformer::Location(int32_t paragraph, int32_t word,
                                                  int32_t part) const {
    Core::TextPosition position;
    position.page = EditPageIndex();
    position.block = blockIndex_;
    position.paragraph = paragraph;
    position.word = word;
    position.part = part;
    return {pages_, position};
}

// Null while no handle is held, since a dynamic_cast of a null pointer gives null.
TextBlockAnchor* TextBlockTransformer::ActiveTextAnchor() const {
    return dynamic_cast<TextBlockAnchor*>(ActiveAnchor());
}

// Must run again after an edit has changed the block, because the handles keep their own copies of
// the segment ends. When the block is gone they keep their last places.
void TextBlockTransformer::UpdateAnchors() {
    const Core::TextBlock* block = Block();
    if (block == nullptr) {
        return;
    }
    for (const std::shared_ptr<Anchor>& anchor : GetAnchors()) {
        // The unchecked cast relies on the transformer holding only TextBlockAnchor handles, as
        // the constructor adds them. A handle of another kind would need a check here.
        static_cast<TextBlockAnchor&>(*anchor).PlaceOnCorners(*block);
    }
    const Math::Tetragon corners = block->GetCorners(block->GetBounds());
    ClassifyScreenPositions(AnchorPointsOfOutline(corners));
}

int32_t TextBlockTransformer::HitTest(const Math::Point& point) {
    const Core::TextBlock* block = Block();
    return block != nullptr ? HitTestAnchors(point, block->GetAngle()) : TransformCursor::kNone;
}

// The base class handles the press first, then a handle may take up the drag. The closing
// OnMouseMove runs that drag once at the press point, so the target and the preview belong to this
// drag before the pointer moves.
void TextBlockTransformer::OnMouseDown(const Math::Point& point, bool grabHandle) {
    Transformer::OnMouseDown(point, grabHandle);
    if (const Core::TextBlock* block = Block()) {
        BeginAnchorDrag(point, block->GetAngle());
    }
    OnMouseMove(point);
}

void TextBlockTransformer::OnMouseMove(const Math::Point& point) {
    if (Anchor* anchor = ActiveAnchor()) {
        anchor->Drag(point);
    }
}

// Runs the drag a last time at the release point, so the edit matches where the pointer was let go
// even if no move was reported there. When no handle is held, no edit is made.
void TextBlockTransformer::OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox) {
    OnMouseMove(point);
    Transformer::OnMouseUp(point, pageBox);
    TextBlockAnchor* anchor = ActiveTextAnchor();
    if (anchor != nullptr && Block() != nullptr) {
        // A block dropped off the page comes back to touch it.
        Math::Tetragon preview = anchor->GetPreviewCorners();
        // FitIntoPageOffset gets only the page's size, so the preview is first moved to a page
        // whose lower-left corner is at zero. With a box from 10 to 605 across, the preview goes
        // 10 to the left. The offset that comes back is a plain shift, so it can be added to the
        // page-space target as it is.
        preview.Offset(-std::min(pageBox.left, pageBox.right),
                       -std::min(pageBox.bottom, pageBox.top));
        const Math::Point offset = FitIntoPageOffset(pageBox.GetSize(), preview);
        dragTarget_.x += offset.x;
        dragTarget_.y += offset.y;
        const int32_t id = anchor->GetId();
        // Ids 1 and 5 move, 3 and 7 stretch, and the corners 0, 2, 4 and 6 turn or scale. The
        // turning case has to come before the final branch, which would otherwise scale for every
        // corner.
        if (id == 1 || id == 5) {
            Move(dragTarget_);
        } else if (anchor->IsRotating()) {
            Rotate(static_cast<ScaleRotateTextBlockAnchor&>(*anchor).GetPreviewAngle());
        } else if (id == 3 || id == 7) {
            Stretch(*anchor, anchor->GetScalePercent());
        } else {
            Scale(*anchor, anchor->GetScalePercent());
        }
    }
    // Comes after the edit, because the branches above still read the handle's percent, angle and
    // turning state. The handles are then placed on the block's new corners.
    EndAnchorDrag();
    UpdateAnchors();
}

// The target is in page space while the move action takes a point in the block's own space, hence
// the inverse transform. The caller has made sure that the block exists, as for the other three
// edits.
void TextBlockTransformer::Move(const Math::Point& topLeft) {
    const Core::TextBlock& block = *Block();
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    edit->Add(std::make_unique<Core::MoveTextBlockAction>(pages_, EditPageIndex(), blockIndex_,
                                                          block.InverseTransformPoint(topLeft)));
    edit->Add(std::make_unique<Core::UpdateTextBlockAction>(false, Location(0, 0, 0)));
    edit->Apply(*document_);
    document_->GetUndoHistory().Add(std::move(edit));
}

// The steps are applied one by one, unlike in the other edits, because the move's point can only
// be worked out once the block has its new angle. The finished compound goes into the history
// without another Apply, which would run the steps twice. The angle is added to the present one: a
// block at 30 degrees dragged by 15 is set to 45.
void TextBlockTransformer::Rotate(float angle) {
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    auto turn = std::make_unique<Core::RotateTextBlockAction>(pages_, EditPageIndex(), blockIndex_,
                                                              Block()->GetAngle() + angle);
    turn->Apply(*document_);
    edit->Add(std::move(turn));
    // The turned top-left corner in the block's space of its new angle.
    auto move = std::make_unique<Core::MoveTextBlockAction>(
        pages_, EditPageIndex(), blockIndex_, Block()->InverseTransformPoint(dragTarget_));
    move->Apply(*document_);
    edit->Add(std::move(move));
    auto update = std::make_unique<Core::UpdateTextBlockAction>(false, Location(0, 0, 0));
    update->Apply(*document_);
    edit->Add(std::move(update));
    document_->GetUndoHistory().Add(std::move(edit));
}

// A width of 200 at 50 percent becomes 100. The flag tells the action whether the right handle (id
// 3) was dragged. The move then puts the top-left corner where the handle's scaled corners have
// it.
void TextBlockTransformer::Stretch(const TextBlockAnchor& anchor, float percent) {
    const Core::TextBlock& block = *Block();
    const Math::Tetragon corners = anchor.GetScaledCorners(percent);
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    edit->Add(std::make_unique<Core::ChangeTextBlockWidth>(pages_, EditPageIndex(), blockIndex_,
                                                           block.GetSize().width * percent / 100.0f,
                                                           anchor.GetId() == 3));
    // Worked out before Apply, while `block` still has the geometry that the handle's corners were
    // computed from.
    edit->Add(std::make_unique<Core::MoveTextBlockAction>(
        pages_, EditPageIndex(), blockIndex_, block.InverseTransformPoint(corners.Corner(1))));
    edit->Add(std::make_unique<Core::UpdateTextBlockAction>(false, Location(0, 0, 0)));
    edit->Apply(*document_);
    document_->GetUndoHistory().Add(std::move(edit));
}

// The new top-left corner is taken from the unscaled block, and its move goes into the edit ahead
// of the scale actions. AppendTextBlockScale ends with the relayout, so none is added here.
void TextBlockTransformer::Scale(const TextBlockAnchor& anchor, float percent) {
    const Core::TextBlock& block = *Block();
    const float k = percent / 100.0f;
    const Math::Tetragon corners = anchor.GetScaledCorners(percent);
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    edit->Add(std::make_unique<Core::MoveTextBlockAction>(
        pages_, EditPageIndex(), blockIndex_, block.InverseTransformPoint(corners.Corner(1))));
    AppendTextBlockScale(*edit, pages_, EditPageIndex(), blockIndex_, block, k);
    edit->Apply(*document_);
    document_->GetUndoHistory().Add(std::move(edit));
}

// The midpoint of the diagonal from the top-left to the bottom-right corner, which is also the
// centre of a turned block. Corners at (100, 700) and (300, 600) give (200, 650).
Math::Point TextBlockTransformer::GetCenter() const {
    const Core::TextBlock* block = Block();
    if (block == nullptr) {
        return {};
    }
    const Math::Tetragon corners = block->GetCorners(block->GetBounds());
    const Math::Point& a = corners.Corner(1);
    const Math::Point& b = corners.Corner(3);
    return {a.x + (b.x - a.x) * 0.5f, a.y + (b.y - a.y) * 0.5f};
}

Math::Rectangle TextBlockTransformer::GetBoundingRectangle() const {
    const Core::TextBlock* block = Block();
    return block != nullptr ? block->GetCorners(block->GetBounds()).GetBoundingRectangle()
                            : Math::Rectangle();
}

// The rounded rectangle is given with upright sides, so the corners are turned back by the frame's
// screen angle, measured there, and drawn through a matrix that turns them forward again. At a
// screen angle of 90 degrees the corners go through -90 and the drawing through 90.
void TextBlockTransformer::Paint(Graphics::Surface& surface) {
    const Core::TextBlock* block = Block();
    if (block == nullptr) {
        return;
    }
    // A drag that holds no handle leaves this null, and the frame then shows the block's real
    // corners.
    const TextBlockAnchor* anchor = IsDragging() ? ActiveTextAnchor() : nullptr;
    Math::Tetragon corners =
        anchor != nullptr ? anchor->GetPreviewCorners() : block->GetCorners(block->GetBounds());
    const uint32_t alpha = IsActive() ? 0xFF000000u : 0x64000000u;
    const Graphics::PenPtr pen = surface.CreatePen(kFrameColor | alpha, 1.0f);
    GetViewMatrix().TransformTetragon(corners);
    // The frame's turn on the screen: the view's with the block's (and the preview's) inside.
    float angle = block->GetAngle();
    if (const auto* corner = dynamic_cast<const ScaleRotateTextBlockAnchor*>(anchor)) {
        angle += corner->GetPreviewAngle();
    }
    Math::Matrix turned = GetViewMatrix();
    turned.Rotate(angle, true);
    const float screenAngle = MatrixAngle(turned);
    Math::Matrix upright;
    upright.Rotate(-screenAngle, false);
    upright.TransformTetragon(corners);
    const Math::Point& a = corners.Corner(1);
    const Math::Point& b = corners.Corner(3);
    // Taking the smaller and larger coordinates keeps the sides in order whichever way the view
    // flips the two corners. The larger y is passed as the top.
    const Math::Rectangle frame(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x),
                                std::min(a.y, b.y));
    Math::Matrix back;
    back.Rotate(screenAngle, false);
    // Restores the surface's state on leaving, so the antialiasing set here does not carry over to
    // later drawing.
    const Graphics::SurfaceStateGuard guard(surface);
    surface.SetAntialiasing(true);
    surface.DrawRoundRectangle(frame, kFrameRadius, pen, back);
}
