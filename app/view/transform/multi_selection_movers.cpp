#include "app/view/transform/multi_selection_movers.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/view/transform/text_block_transformer.h"
#include "app/view/transform/transformer.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/text/blocks/text_block.h"

namespace {

// The translation that brings the outline back to touch the page box.
Math::Point OntoPage(const Math::Rectangle& pageBox, Math::Tetragon outline) {
    outline.Offset(-std::min(pageBox.left, pageBox.right), -std::min(pageBox.bottom, pageBox.top));
    return FitIntoPageOffset(pageBox.GetSize(), outline);
}

Math::Point FrameCentre(const Math::Matrix& frame) {
    Math::Point centre(0.5f, 0.5f);
    frame.TransformPoint(centre);
    return centre;
}

}  // namespace

bool ElementMover::Apply(Core::GraphicsObject& element, const Math::Matrix& change,
                         Core::MultipleAction& compound, const Math::Rectangle& pageBox) {
    const Math::Matrix old = element.params.ctm;
    Math::Matrix moved = old * change;
    const Math::Point offset = OntoPage(pageBox, UnitOutline(moved));
    if (offset.x != 0.0f || offset.y != 0.0f)
        moved.Translate(offset.x, offset.y, false);
    auto action = std::make_unique<Core::MatrixObjectAction>(element, pageIndex_);
    action->SetMatrices(old, moved);
    action->Apply(*document_);
    compound.Add(std::move(action));
    return offset.x != 0.0f || offset.y != 0.0f;
}

Core::TextBlock& TextBlockMover::Block(int32_t blockIndex) const {
    Core::Page* page = pages_ != nullptr ? pages_->Find(pageIndex_) : nullptr;
    if (page == nullptr || blockIndex < 0)
        throw std::out_of_range("no such text block");
    return page->GetTextBlock(static_cast<size_t>(blockIndex));
}

TextBlockMover::Measure TextBlockMover::MeasureBlock(const Core::TextBlock& block) const {
    Measure measure;
    measure.centre = FrameCentre(*startFrame_);
    const Math::Tetragon corners = block.GetCorners(block.GetBounds());
    if (rotating_) {
        measure.rotation = MatrixAngle(*currentFrame_) - MatrixAngle(*startFrame_);
        Math::Matrix turn;
        turn.RotateAt(measure.rotation, measure.centre, false);
        Math::Point topLeft = corners.Corner(1);
        turn.TransformPoint(topLeft);
        measure.origin = topLeft;
        return measure;
    }
    const Math::Point p = corners.Corner(1);
    const Math::Rectangle r0 = UnitOutline(*startFrame_).GetBoundingRectangle();
    const Math::Rectangle r1 = UnitOutline(*currentFrame_).GetBoundingRectangle();
    const float w0 = r0.right - r0.left;
    const float h0 = r0.top - r0.bottom;
    const float w1 = r1.right - r1.left;
    const float h1 = r1.top - r1.bottom;
    measure.scale = w0 != 0.0f ? w1 / w0 : 1.0f;
    // A moved frame's width differs from the one it had by the rounding of its new edges
    // alone; that is no scale.
    if (std::fabs(measure.scale - 1.0f) < 1e-5f)
        measure.scale = 1.0f;
    Math::Point offset(r1.left - r0.left, r1.bottom - r0.bottom);
    if (measure.scale != 1.0f) {
        // The block keeps its relative place in the frame.
        const float relX = p.x != r0.left && w0 != 0.0f ? (p.x - r0.left) / w0 : 0.0f;
        const float relY = p.y != r0.bottom && h0 != 0.0f ? (p.y - r0.bottom) / h0 : 0.0f;
        offset.x += (w1 - w0) * relX;
        offset.y += (h1 - h0) * relY;
    }
    measure.origin = Math::Point(p.x + offset.x, p.y + offset.y);
    return measure;
}

bool TextBlockMover::KeepOnPage(const Math::Rectangle& pageBox, const Math::Tetragon& corners,
                                Measure& measure) {
    Math::Matrix placement;
    placement.RotateAt(measure.rotation, measure.centre, false);
    placement.ScalePercent(measure.scale * 100.0f, false);
    Math::Tetragon placed = corners;
    placement.TransformTetragon(placed);
    placed.Offset(measure.origin.x - placed.Corner(1).x, measure.origin.y - placed.Corner(1).y);
    const Math::Point offset = OntoPage(pageBox, placed);
    measure.origin.x += offset.x;
    measure.origin.y += offset.y;
    return offset.x != 0.0f || offset.y != 0.0f;
}

bool TextBlockMover::Apply(int32_t blockIndex, Core::MultipleAction& compound,
                           const Math::Rectangle& pageBox) {
    const Core::TextBlock& block = Block(blockIndex);
    const Math::Tetragon corners = block.GetCorners(block.GetBounds());
    const Math::Point topLeft = corners.Corner(1);
    Measure measure = MeasureBlock(block);
    const bool pushed = KeepOnPage(pageBox, corners, measure);
    if (measure.rotation != 0.0f && rotating_) {
        Rotate(blockIndex, measure, compound);
        return pushed;
    }
    if (measure.origin.x != topLeft.x || measure.origin.y != topLeft.y)
        Move(blockIndex, measure.origin, compound);
    if (measure.scale != 1.0f)
        Scale(blockIndex, measure.scale, compound);
    return pushed;
}

namespace {

Core::TextLocation BlockLocation(Core::PageRepository* pages, int32_t page, int32_t block) {
    Core::TextPosition position;
    position.page = page;
    position.block = block;
    return {pages, position};
}

}  // namespace

void TextBlockMover::Rotate(int32_t blockIndex, const Measure& measure,
                            Core::MultipleAction& compound) {
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    edit->SetPageIndex(pageIndex_);
    auto turn = std::make_unique<Core::RotateTextBlockAction>(
        pages_, pageIndex_, blockIndex, Block(blockIndex).GetAngle() + measure.rotation);
    turn->Apply(*document_);
    edit->Add(std::move(turn));
    // In the block's own space of its new angle.
    auto move = std::make_unique<Core::MoveTextBlockAction>(
        pages_, pageIndex_, blockIndex, Block(blockIndex).InverseTransformPoint(measure.origin));
    move->Apply(*document_);
    edit->Add(std::move(move));
    auto update = std::make_unique<Core::UpdateTextBlockAction>(
        false, BlockLocation(pages_, pageIndex_, blockIndex));
    update->Apply(*document_);
    edit->Add(std::move(update));
    compound.Add(std::move(edit));
}

void TextBlockMover::Move(int32_t blockIndex, const Math::Point& origin,
                          Core::MultipleAction& compound) {
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    edit->SetPageIndex(pageIndex_);
    edit->Add(std::make_unique<Core::MoveTextBlockAction>(
        pages_, pageIndex_, blockIndex, Block(blockIndex).InverseTransformPoint(origin)));
    edit->Add(std::make_unique<Core::UpdateTextBlockAction>(
        false, BlockLocation(pages_, pageIndex_, blockIndex)));
    edit->Apply(*document_);
    compound.Add(std::move(edit));
}

void TextBlockMover::Scale(int32_t blockIndex, float factor, Core::MultipleAction& compound) {
    auto edit = std::make_unique<Core::FIFOMultipleAction>();
    edit->SetPageIndex(pageIndex_);
    AppendTextBlockScale(*edit, pages_, pageIndex_, blockIndex, Block(blockIndex), factor);
    edit->Apply(*document_);
    compound.Add(std::move(edit));
}
