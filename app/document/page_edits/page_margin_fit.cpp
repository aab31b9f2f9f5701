#include "app/document/page_edits/page_margin_fit.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/document/model/text_location.h"
#include "engine/edit/actions/matrix_object_action.h"
#include "engine/edit/text/text_block_geometry_actions.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/text/blocks/text_block.h"

namespace {

bool IsZero(const Math::Point& shift) {
    return shift.x == 0.0f && shift.y == 0.0f;
}

// The matrix followed by a move of (dx, dy) in page space.
Math::Matrix Moved(const Math::Matrix& m, const Math::Point& shift) {
    return Math::Matrix::MatrixFromCoefficients(m.a(), m.b(), m.c(), m.d(), m.e() + shift.x,
                                                m.f() + shift.y);
}

Math::Rectangle MovedBox(const Math::Rectangle& box, const Math::Point& shift) {
    return {box.left + shift.x, box.top + shift.y, box.right + shift.x, box.bottom + shift.y};
}

// One placed object to move, found under the content lock and moved after it.
struct ImageMove {
    Core::GraphicsObject* object;
    int32_t index;
    Math::Point shift;
    Math::Rectangle before;
};

}  // namespace

PageMarginFit::PageMarginFit(Core::Document& document, const PageMargins& margins)
    : document_(document), margins_(margins) {}

Math::Point PageMarginFit::Shift(const Math::Tetragon& quad, const Math::Rectangle& area) {
    Math::Tetragon q = quad;
    q.Offset(-area.left, -area.bottom);
    const float w = area.right - area.left;
    const float h = area.top - area.bottom;
    const Math::Rectangle box = q.GetBoundingRectangle();
    if (box.left >= 0.0f && box.bottom >= 0.0f && box.right <= w && box.top <= h)
        return {0.0f, 0.0f};
    float dx = 0.0f;
    if (box.left < 0.0f)
        dx = -box.left;
    else if (box.right > w)
        // Wider than the area: the left edge lands on the margin.
        dx = box.left <= box.right - w ? -box.left : -(box.right - w);
    float dy = 0.0f;
    if (box.top > h)
        dy = -(box.top - h);
    else if (box.bottom < 0.0f)
        // Taller than the room above: the top edge lands on the margin.
        dy = -box.bottom >= h - box.top ? h - box.top : -box.bottom;
    return {dx, dy};
}

Math::Rectangle PageMarginFit::ContentArea(const Math::Rectangle& cropBox) const {
    const float left = std::min(cropBox.left, cropBox.right);
    const float right = std::max(cropBox.left, cropBox.right);
    const float bottom = std::min(cropBox.top, cropBox.bottom);
    const float top = std::max(cropBox.top, cropBox.bottom);
    return {left + margins_.left, top - margins_.top, right - margins_.right,
            bottom + margins_.bottom};
}

void PageMarginFit::FitTextBlocks(Core::Page& page, int32_t pageIndex, const Math::Rectangle& area,
                                  Core::MultipleAction& run, std::vector<MovedPageItem>& moved) {
    Core::PageRepository* repository = &document_.GetPageRepository();
    for (size_t b = 0; b < page.GetTextBlockCount(); ++b) {
        Math::Point origin;
        Math::Rectangle before;
        {
            std::lock_guard content(page.GetContentLock());
            const Core::TextBlock& block = page.GetTextBlock(b);
            const Math::Point shift = Shift(block.GetCorners(block.GetBounds()), area);
            if (IsZero(shift))
                continue;
            before = block.GetBoundingBox();
            Math::Point corner = block.TransformPoint(block.GetOrigin());
            corner.x += shift.x;
            corner.y += shift.y;
            origin = block.InverseTransformPoint(corner);
        }
        const auto index = static_cast<int32_t>(b);
        auto step = std::make_unique<Core::FIFOMultipleAction>();
        step->Add(
            std::make_unique<Core::MoveTextBlockAction>(repository, pageIndex, index, origin));
        step->Add(std::make_unique<Core::UpdateTextBlockAction>(
            false, Core::TextLocation(repository, {pageIndex, index, 0, 0, 0, 0})));
        step->Apply(document_);
        run.Add(std::move(step));
        Math::Rectangle after;
        {
            std::lock_guard content(page.GetContentLock());
            after = page.GetTextBlock(b).GetBoundingBox();
        }
        moved.push_back({pageIndex, MovedPageItem::kTextBlock, index, before, after});
    }
}

void PageMarginFit::FitImages(Core::Page& page, int32_t pageIndex, const Math::Rectangle& area,
                              Core::MultipleAction& run, std::vector<MovedPageItem>& moved) {
    std::vector<ImageMove> moves;
    {
        std::lock_guard content(page.GetContentLock());
        const std::vector<Core::GraphicsObject*> images = page.CollectImages();
        for (size_t i = 0; i < images.size(); ++i) {
            const Math::Tetragon quad = images[i]->GetCornerTetragon();
            const Math::Point shift = Shift(quad, area);
            if (!IsZero(shift))
                moves.push_back(
                    {images[i], static_cast<int32_t>(i), shift, quad.GetBoundingRectangle()});
        }
    }
    // The actions take the content lock themselves and drop the rasters after it.
    for (const ImageMove& move : moves) {
        Core::GraphicsObject& object = *move.object;
        auto placement = std::make_unique<Core::MatrixObjectAction>(object, pageIndex);
        placement->SetMatrices(object.params.ctm, Moved(object.params.ctm, move.shift));
        std::unique_ptr<Core::RollableAction> step = std::move(placement);
        if (object.GetCropClip() != nullptr) {
            // A crop being edited goes along with the image it crops.
            auto crop = std::make_unique<Core::MatrixCropAction>(object, pageIndex);
            crop->SetMatrices(object.GetCropMatrix(), Moved(object.GetCropMatrix(), move.shift));
            auto both = std::make_unique<Core::FIFOMultipleAction>();
            both->Add(std::move(step));
            both->Add(std::move(crop));
            step = std::move(both);
        }
        step->Apply(document_);
        run.Add(std::move(step));
        moved.push_back({pageIndex, MovedPageItem::kImage, move.index, move.before,
                         MovedBox(move.before, move.shift)});
    }
}

void PageMarginFit::FitPage(Core::Page& page, int32_t pageIndex, Core::MultipleAction& run,
                            std::vector<MovedPageItem>& moved) {
    const bool wasLoaded = page.IsLoaded();
    const bool wasModified = page.IsModified();
    // A page that cannot be loaded has nothing to move.
    if (!wasLoaded && !page.TryLoad())
        return;
    page.BuildTextBlocks();
    const Math::Rectangle area = ContentArea(page.GetCropBox());
    const size_t count = moved.size();
    FitTextBlocks(page, pageIndex, area, run, moved);
    FitImages(page, pageIndex, area, run, moved);
    if (moved.size() > count) {
        page.ResetRendering();
        page.SetModified(true);
    } else if (!wasModified && !wasLoaded) {
        // Loaded for the run only: its parsed content goes again. A page that was loaded
        // before stays as its views and panes hold it.
        page.Unload(true);
    }
}

std::vector<MovedPageItem> PageMarginFit::Run(const std::vector<int32_t>& pageIndexes) {
    auto run = std::make_unique<Core::MultipleAction>();
    std::vector<MovedPageItem> moved;
    Core::PageRepository& pages = document_.GetPageRepository();
    for (const int32_t index : pageIndexes) {
        Core::Page* page = index >= 0 ? pages.Find(index) : nullptr;
        if (page == nullptr)
            continue;
        try {
            FitPage(*page, index, *run, moved);
        } catch (...) {
            // Nothing of a run that failed stays on the pages.
            run->Revert(document_);
            throw;
        }
    }
    if (!run->IsEmpty()) {
        document_.GetUndoHistory().Add(std::move(run));
    }
    return moved;
}
