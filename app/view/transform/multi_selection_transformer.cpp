/*
 * Holds a group of images and text blocks under one frame matrix and turns a drag of that frame
 * into edits of the items. The base class and the corner handles hold the address of the same
 * frame_, so while the pointer moves only that matrix changes. The release compares it with the
 * matrix of the press, lets the movers edit each item, and hands the compound to the header
 * manager or else to the undo history. Images are kept as plain pointers and blocks as indices
 * into the page, so both must still name live items whenever the marks, the boxes or the frame are
 * worked out.
 */
#include "app/view/transform/multi_selection_transformer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "app/commands/actions/action_registry.h"
#include "app/document/model/text_block_build_mng.h"
#include "app/view/transform/matrix_anchor.h"
#include "app/view/transform/multi_selection_movers.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/document/model/update_page_action.h"
#include "engine/edit/text/text_block_merge_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/phrase_glyph.h"
#include "engine/page/elements/raster_image.h"
#include "engine/render/graphics/surface_state_guard.h"
#include "engine/text/blocks/text_block.h"
#include "engine/text/blocks/text_char.h"

namespace {

constexpr uint32_t kFramePenColor = 0xFF0000FFu;
constexpr float kFrameRadius = 5.0f;
// The band reaches twice as far out as the line the handles sit on: Paint draws the frame
// kAnchorPixels outside, so the band covers 5 pixels on either side of the drawn line.
constexpr float kBandPixels = 10.0f;
constexpr float kAnchorPixels = 5.0f;
constexpr uint32_t kRetainAsHeaderCommand = 2574;
constexpr uint32_t kCreateLinkCommand = 2414;

// ToggleElement is the only way into elements_, so this test decides what the list can hold.
bool IsImage(const Core::PageElement& element) {
    const int32_t type = element.GetType();
    return type == Core::PageElement::kInlineImage || type == Core::PageElement::kRasterImage;
}

// The margin in the unit square of `frame` that is `pixels` device pixels under `view`.
Math::Point UnitMargin(const Math::Matrix& frame, const Math::Matrix& view, float pixels) {
    // The margin goes from device to page units through the inverted view, then to the unit square
    // through the frame's scale. With a view scale of 2, 10 pixels are 5 page units, and on a
    // frame 200 wide that is 0.025.
    Math::Matrix back = view.GetInverted();
    Math::Point margin(pixels, pixels);
    back.TransformVector(margin);
    const Math::MatrixDecomposition scale = frame.GetScale();
    // A frame without extent on one axis gets no margin there instead of a division by zero. The
    // absolute values keep the margin pointing outward for a mirrored frame.
    const float ux = scale.scaleX != 0.0f ? std::fabs(margin.x) / std::fabs(scale.scaleX) : 0.0f;
    const float uy = scale.scaleY != 0.0f ? std::fabs(margin.y) / std::fabs(scale.scaleY) : 0.0f;
    return {ux, uy};
}

// The margin is added in the unit square, before the transform, so it turns together with the
// frame.
Math::Tetragon GrownSquare(const Math::Matrix& frame, const Math::Point& margin) {
    Math::Tetragon square(
        Math::Point(-margin.x, -margin.y), Math::Point(-margin.x, 1.0f + margin.y),
        Math::Point(1.0f + margin.x, 1.0f + margin.y), Math::Point(1.0f + margin.x, -margin.y));
    frame.TransformTetragon(square);
    return square;
}

}  // namespace

// The base receives the address of frame_ before that member is constructed, because bases come
// first; its constructor must only keep the pointer, not read through it.
MultiSelectionTransformer::MultiSelectionTransformer(Core::Document& document,
                                                     Core::PageRepository* pages, int32_t pageIndex)
    : MatrixTransformer(pageIndex, &frame_), document_(&document), pages_(pages) {
    SetActive(true);
    // Only the even ids, the corners, get a handle; UpdateAnchors uses the id as an index into the
    // eight points of the outline.
    for (const int32_t id : {0, 2, 4, 6})
        AddAnchor(std::make_shared<RotateMatrixAnchor>(id, &frame_));
    // A virtual call in a constructor reaches this class's version, also while a derived group is
    // being built.
    UpdateAnchors();
}

// Clear looks the page up and throws when it is missing. An exception leaving a destructor would
// end the program, so it stops here.
MultiSelectionTransformer::~MultiSelectionTransformer() {
    try {
        Clear();
    } catch (const std::exception&) {
        // The page or its blocks went before the group: there are no marks left to clear.
    }
}

// Looks the page up anew on each call and throws instead of returning null, so callers use the
// reference without a check. The index is the content page's, not the one a derived group shows
// on.
Core::Page& MultiSelectionTransformer::ContentPage() const {
    Core::Page* page = pages_ != nullptr ? pages_->Find(ContentPageIndex()) : nullptr;
    if (page == nullptr)
        throw std::out_of_range("no page at the group's index");
    return *page;
}

void MultiSelectionTransformer::RefreshCommands() {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAction(kRetainAsHeaderCommand);
    registry.UpdateAction(kCreateLinkCommand);
}

void MultiSelectionTransformer::SetTextBlockMarks(int32_t blockIndex, bool value) {
    // Refused before the cast to size_t, which would turn -1 into a huge index.
    if (blockIndex < 0)
        throw std::out_of_range("no such text block");
    Core::Page& page = ContentPage();
    // Held over the whole walk, since the block, its phrases and their glyphs all belong to the
    // page content.
    std::lock_guard content(page.GetContentLock());
    const Core::TextBlock& block = page.GetTextBlock(static_cast<size_t>(blockIndex));
    for (Core::CPhrase* phrase : block.GetPhrases()) {
        for (const std::unique_ptr<Core::PhraseGlyph>& glyph : phrase->GetChars())
            glyph->selected = value;
    }
}

// In both branches the marks are set before the list changes, so an index that makes
// SetTextBlockMarks throw leaves the list and the frame as they were.
void MultiSelectionTransformer::ToggleTextBlock(int32_t blockIndex) {
    const auto found = std::find(textBlocks_.begin(), textBlocks_.end(), blockIndex);
    if (found != textBlocks_.end()) {
        SetTextBlockMarks(blockIndex, false);
        textBlocks_.erase(found);
    } else {
        SetTextBlockMarks(blockIndex, true);
        textBlocks_.push_back(blockIndex);
    }
    Refresh();
}

void MultiSelectionTransformer::ToggleElement(Core::PageElement& element) {
    if (!IsImage(element))
        return;
    const auto found = std::find(elements_.begin(), elements_.end(), &element);
    // This is the new state, not the old one: true when the element was not in the list yet. It
    // picks the branch and is then written to the image.
    const bool selected = found == elements_.end();
    if (selected) {
        elements_.push_back(&element);
    } else {
        elements_.erase(found);
    }
    Core::SetImageSelected(element, selected);
    Refresh();
}

// The index is neither checked nor compared with those already held, so a block added twice counts
// twice and a later toggle takes out only the first entry.
void MultiSelectionTransformer::AddTextBlock(int32_t blockIndex) {
    textBlocks_.push_back(blockIndex);
}

// Completes a list filled through AddTextBlock; the frame still has to be made with Refresh.
void MultiSelectionTransformer::SelectAllTextBlocks() {
    for (const int32_t block : textBlocks_)
        SetTextBlockMarks(block, true);
}

void MultiSelectionTransformer::Clear() {
    for (Core::PageElement* element : elements_)
        Core::SetImageSelected(*element, false);
    elements_.clear();
    // The indices move to a local list first, so if a block is gone and SetTextBlockMarks throws,
    // the group is already empty and a second Clear finds nothing to do.
    const std::vector<int32_t> blocks = std::move(textBlocks_);
    textBlocks_.clear();
    for (const int32_t block : blocks)
        SetTextBlockMarks(block, false);
    RefreshCommands();
}

bool MultiSelectionTransformer::Contains(const Core::PageElement* element) {
    if (element == nullptr)
        return false;
    if (element->GetType() == Core::PageElement::kPhrase) {
        Core::Page& page = ContentPage();
        // Block indices are looked up right after this, so the blocks have to be built by then.
        TextBlockBuildMng(page).Execute();
        for (const int32_t block : textBlocks_) {
            if (page.GetTextBlock(static_cast<size_t>(block)).ContainsPhrase(element))
                return true;
        }
        return false;
    }
    if (IsImage(*element))
        return std::find(elements_.begin(), elements_.end(), element) != elements_.end();
    return false;
}

Core::PageElement* MultiSelectionTransformer::GetFirstElement() const {
    if (!elements_.empty())
        return elements_.front();
    if (textBlocks_.empty())
        return nullptr;
    const std::vector<Core::CPhrase*> phrases =
        ContentPage().GetTextBlock(static_cast<size_t>(textBlocks_.front())).GetPhrases();
    // A block without phrases gives null here, so null does not prove that Count() is 0.
    return phrases.empty() ? nullptr : phrases.front();
}

std::vector<MultiSelectionTransformer::TextRange> MultiSelectionTransformer::GetSelectedTextRanges(
    bool descending) const {
    std::vector<TextRange> ranges;
    for (const int32_t block : textBlocks_) {
        Core::TextPosition position;
        position.page = ContentPageIndex();
        position.block = block;
        const Core::TextLocation start(pages_, position);
        ranges.push_back({start, start.BlockEnd()});
    }
    std::sort(ranges.begin(), ranges.end(), [descending](const TextRange& a, const TextRange& b) {
        // Descending order uses Greater rather than a negated Less, which would answer true for
        // equal starts and break the strict order std::sort needs.
        return descending ? Core::TextLocation::Greater(a.start, b.start) : a.start.Less(b.start);
    });
    return ranges;
}

// Quads are appended to what the caller passes in, and the rectangle stays untouched when no block
// is selected. Blocks come last to first, the characters within a block first to last.
void MultiSelectionTransformer::GetTextQuads(Math::Rectangle& rectangle,
                                             std::vector<Math::Tetragon>& quads) const {
    bool first = true;
    for (const TextRange& range : GetSelectedTextRanges(true)) {
        const Core::TextBlock& block = range.start.GetTextBlock();
        Core::TextLocation at = range.start;
        // The end is the block's last position: it is taken too.
        while (true) {
            const Math::Rectangle box = at.GetSymbol().GetGlyphBox();
            const Math::Tetragon quad = block.GetCorners(box);
            quads.push_back(quad);
            if (first) {
                rectangle = quad.GetBoundingRectangle();
                first = false;
            } else {
                rectangle.Unite(quad.GetBoundingRectangle());
            }
            // Tested after the quad is taken, so a block whose start equals its end still gives
            // one quad and the position does not move beyond the end.
            if (!at.Less(range.end))
                break;
            at.NextSymbol();
        }
    }
}

Math::Rectangle MultiSelectionTransformer::GetBoundingRectangle() const {
    Math::Rectangle bounds;
    bool first = true;
    auto add = [&](const Math::Rectangle& box) {
        // The first box replaces the default rectangle, which therefore never enters the union; an
        // empty group returns that default.
        if (first) {
            bounds = box;
            first = false;
        } else {
            bounds.Unite(box);
        }
    };
    for (const Core::PageElement* element : elements_) {
        // A picture fills the unit square of its matrix, so a turned picture counts with the
        // upright box around its outline.
        if (const auto* image = dynamic_cast<const Core::GraphicsObject*>(element))
            add(UnitOutline(image->params.ctm).GetBoundingRectangle());
    }
    if (!textBlocks_.empty()) {
        Core::Page& page = ContentPage();
        for (const int32_t index : textBlocks_) {
            const Core::TextBlock& block = page.GetTextBlock(static_cast<size_t>(index));
            add(block.GetCorners(block.GetBounds()).GetBoundingRectangle());
        }
    }
    return bounds;
}

void MultiSelectionTransformer::Refresh() {
    // An empty group keeps its last frame; only the handles and the commands are brought up to
    // date.
    if (Count() > 0) {
        const Math::Rectangle box = GetBoundingRectangle();
        const float left = std::min(box.left, box.right);
        const float bottom = std::min(box.bottom, box.top);
        // The minimum and the absolute sizes give an unmirrored frame whichever way the box orders
        // its sides. A box from 50 to 250 across and 700 to 780 up becomes the matrix (200, 0, 0,
        // 80, 50, 700).
        frame_ =
            Math::Matrix::MatrixFromCoefficients(std::fabs(box.right - box.left), 0.0f, 0.0f,
                                                 std::fabs(box.top - box.bottom), left, bottom);
    }
    UpdateAnchors();
    RefreshCommands();
}

// The centre of the upright box is also the centre of the outline itself, so this holds for a
// turned frame too.
Math::Point MultiSelectionTransformer::GetCenter() const {
    const Math::Rectangle box = UnitOutline(frame_).GetBoundingRectangle();
    return {(box.left + box.right) / 2.0f, (box.top + box.bottom) / 2.0f};
}

Math::Tetragon MultiSelectionTransformer::GrownFrame(float pixels) const {
    return GrownSquare(frame_, UnitMargin(frame_, GetViewMatrix(), pixels));
}

void MultiSelectionTransformer::UpdateAnchors() {
    const std::array<Math::Point, 8> points = AnchorPointsOfOutline(GrownFrame(kAnchorPixels));
    for (const std::shared_ptr<Anchor>& anchor : GetAnchors()) {
        // The mask keeps the index within the eight points; ids 0, 2, 4 and 6 pass unchanged.
        if (auto* handle = dynamic_cast<ScaleMatrixAnchor*>(anchor.get()))
            handle->SetPosition(points[static_cast<size_t>(handle->GetId()) & 7u]);
    }
    ClassifyScreenPositions(points);
}

int32_t MultiSelectionTransformer::HitTest(const Math::Point& point) {
    // Handles are asked first, because their points lie 5 pixels out, within the 10 pixel band,
    // and would otherwise answer as a move.
    const int32_t anchor = HitTestAnchors(point, MatrixAngle(frame_));
    if (anchor != TransformCursor::kNone)
        return anchor;
    if (Count() == 0)
        return TransformCursor::kNone;
    const Math::Tetragon band = GrownFrame(kBandPixels);
    const Math::Tetragon frame = UnitOutline(frame_);
    return band.ContainsPoint(point) && !frame.ContainsPoint(point) ? TransformCursor::kMove
                                                                    : TransformCursor::kNone;
}

void MultiSelectionTransformer::OnMouseDown(const Math::Point& point, bool grabHandle) {
    MatrixTransformer::OnMouseDown(point, grabHandle);
    BeginAnchorDrag(point, MatrixAngle(frame_));
    SetActive(true);
}

void MultiSelectionTransformer::OnMouseMove(const Math::Point& point) {
    // A held handle takes the whole movement; the base moves the frame only when no handle is
    // held.
    if (Anchor* anchor = ActiveAnchor()) {
        anchor->Drag(point);
    } else {
        MatrixTransformer::OnMouseMove(point);
    }
}

void MultiSelectionTransformer::OnMouseUp(const Math::Point& point,
                                          const Math::Rectangle& pageBox) {
    // Read before the base class handles the release, so that the answer belongs to the drag now
    // ending.
    const bool rotating = IsRotating();
    MatrixTransformer::OnMouseUp(point, pageBox);
    const Math::Matrix& start = GetDragStartMatrix();
    // The frame is back where the drag began, so no undo step is made, but the handle must still
    // be let go.
    if (!(frame_ != start)) {
        EndAnchorDrag();
        return;
    }
    const int32_t pageIndex = ContentPageIndex();
    TextBlockMover blocks(frame_, start, *document_, pages_, pageIndex, rotating);
    ElementMover elements(*document_, pageIndex);
    auto compound = std::make_unique<Core::MultipleAction>();
    // Takes a page point into the unit square of the press and out through the frame of the
    // release. With frames (200, 0, 0, 80, 50, 700) and (200, 0, 0, 80, 80, 660) the result is a
    // shift by 30 and -40.
    const Math::Matrix change = start.GetInverted() * frame_;
    bool pushed = false;
    for (Core::PageElement* element : elements_) {
        // Apply stands before the || so that it runs for each item; the other way round, the first
        // item pushed back would stop the rest from being edited.
        if (auto* image = dynamic_cast<Core::GraphicsObject*>(element))
            pushed = elements.Apply(*image, change, *compound, pageBox) || pushed;
    }
    for (const int32_t block : textBlocks_)
        pushed = blocks.Apply(block, *compound, pageBox) || pushed;
    std::unique_ptr<Core::RollableAction> action = std::move(compound);
    Core::CoreColontitleMng* headers = document_->GetColontitleManager();
    // When the manager declines, or there is none, the action is still held here and goes to the
    // document's history.
    if (headers == nullptr || !headers->AddElementAction(GetFirstElement(), action, false)) {
        document_->GetUndoHistory().Add(std::move(action));
        if (Core::Page* page = document_->GetPage(pageIndex)) {
            page->SetModified(true);
            page->ResetRendering();
        }
    }
    // An item pushed back no longer fits the dragged frame, so the frame is rebuilt around the
    // items. Otherwise it keeps its turn.
    if (pushed)
        Refresh();
    UpdateAnchors();
    EndAnchorDrag();
}

void MultiSelectionTransformer::DeleteSelection() {
    if (Count() == 0)
        return;
    auto compound = std::make_unique<Core::MultipleAction>();
    Core::CoreColontitleMng* headers = document_->GetColontitleManager();
    const Core::PageElement* first = GetFirstElement();
    // Settled before the loops below remove the items that the answer depends on.
    const bool inHeader = headers != nullptr && first != nullptr && headers->FindOwner(first);
    const int32_t pageIndex = ContentPageIndex();
    Core::Page& page = ContentPage();
    for (Core::PageElement* element : elements_) {
        Core::SetImageSelected(*element, false);
        if (headers != nullptr && headers->FindOwner(element) != nullptr) {
            // Already applied; an element the manager cannot take out stays.
            if (std::unique_ptr<Core::RollableAction> removal =
                    headers->MakeDeleteImageAction(element))
                compound->Add(std::move(removal));
            continue;
        }
        Core::PageElementSequence* parent = nullptr;
        {
            std::lock_guard content(page.GetContentLock());
            // The lock covers only the search for the parent and is given back before the removal
            // is applied.
            parent = page.GetContent().FindParent(element);
        }
        if (parent == nullptr)
            continue;
        auto removal = std::make_unique<Core::ImageAction>(pageIndex, *parent, *element, page);
        removal->Apply(*document_);
        compound->Add(std::move(removal));
    }
    // A copy, because the indices shift as blocks go.
    std::vector<int32_t> blocks = textBlocks_;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int32_t removed = blocks[i];
        // Done while the index still names this block; after the removal it would name the next
        // one.
        SetTextBlockMarks(removed, false);
        Core::TextPosition position;
        position.page = pageIndex;
        position.block = removed;
        auto removal =
            std::make_unique<Core::RemoveTextBlocksAction>(Core::TextLocation(pages_, position));
        removal->SetPageIndex(pageIndex);
        removal->Apply(*document_);
        compound->Add(std::move(removal));
        // The blocks after it move up by one.
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            // With blocks 1 and 4 selected, removing 1 turns the 4 into 3. With 4 first, the 1
            // stays.
            if (blocks[j] > removed)
                --blocks[j];
        }
    }
    std::unique_ptr<Core::RollableAction> action = std::move(compound);
    if (!(inHeader && headers->AddAction(action, false))) {
        // The cast holds because the action is still the compound built above.
        auto* group = static_cast<Core::MultipleAction*>(action.get());
        auto update =
            std::make_unique<Core::UpdatePageAction>(pageIndex, &document_->GetPageRepository());
        update->Apply(*document_);
        group->Add(std::move(update));
        document_->GetUndoHistory().Add(std::move(action));
    }
    // Emptied directly rather than through Clear, which would touch elements and indices whose
    // items have just been removed.
    elements_.clear();
    textBlocks_.clear();
}

void MultiSelectionTransformer::Paint(Graphics::Surface& surface) {
    if (Count() == 0)
        return;
    // This matrix leads straight to device space, so the pixel margin is divided by its scale
    // without going through the inverted view.
    const Math::Matrix combined = frame_ * GetViewMatrix();
    const Math::MatrixDecomposition scale = combined.GetScale();
    const float ux = scale.scaleX != 0.0f ? kAnchorPixels / std::fabs(scale.scaleX) : 0.0f;
    const float uy = scale.scaleY != 0.0f ? kAnchorPixels / std::fabs(scale.scaleY) : 0.0f;
    Math::Tetragon grown = GrownSquare(combined, Math::Point(ux, uy));
    const float angle = scale.rotation;
    Math::Matrix upright;
    // The outline is turned back by its angle to read an upright rectangle from two opposite
    // corners, and `back` turns the drawing forward again. Both turns have the same centre, so
    // they cancel out.
    upright.Rotate(-angle, false);
    upright.TransformTetragon(grown);
    const Math::Point& a = grown.Corner(1);
    const Math::Point& b = grown.Corner(3);
    const Math::Rectangle frame(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x),
                                std::min(a.y, b.y));
    Math::Matrix back;
    back.Rotate(angle, false);
    const Graphics::PenPtr pen = surface.CreatePen(kFramePenColor, 1.0f);
    const Graphics::SurfaceStateGuard guard(surface);
    surface.SetAntialiasing(true);
    surface.DrawRoundRectangle(frame, kFrameRadius, pen, back);
}
