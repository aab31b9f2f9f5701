/*
 * Drives a document view through the spreads that its Flipper works out. The three turning calls
 * meet in Turn, which plays a whole drag within one call: begin at a corner, move to its mirror
 * image, end. A finished turn and GoToPage both go through Commit, which hands the reader's page
 * to the view and lays it out again. The listener's turnEnded comes last, when the view already
 * shows the new spread.
 */
#include "app/layout/flipper_view.h"

#include <cstdlib>

#include "app/layout/flipper.h"
#include "app/view/base_document_view.h"

namespace {

constexpr int32_t kOpenHandCursor = 5;

}  // namespace

FlipperView::FlipperView(BaseDocumentView& view, Listener listener)
    : view_(view), listener_(std::move(listener)), flipper_(std::make_shared<Flipper>(view)) {
    SIZE client{};
    view_.GetClientSize(client);
    Resize(static_cast<float>(client.cx), static_cast<float>(client.cy));
}

FlipperView::~FlipperView() = default;

void FlipperView::Resize(float width, float height) {
    flipper_->UpdatePageExtent();
    flipper_->Fit(width, height);
}

void FlipperView::PagesChanged() {
    flipper_->UpdatePageExtent();
    if (listener_.pagesChanged) {
        listener_.pagesChanged();
    }
}

bool FlipperView::GoToPage(int32_t pageNumber) {
    if (!flipper_->ShowPage(pageNumber - 1)) {
        return false;
    }
    Commit();
    return true;
}

bool FlipperView::TurnBack() {
    return Turn(-1);
}

bool FlipperView::TurnForward() {
    return Turn(1);
}

bool FlipperView::TurnToPage(int32_t pageNumber) {
    if (!flipper_->IsValidPage(pageNumber - 1)) {
        return false;
    }
    // With page 1 alone on show, page 5 of five lies two spreads on, so Turn gets 2; a page
    // already open gives 0, which Turn refuses.
    return Turn(flipper_->SpreadsTo(pageNumber - 1));
}

bool FlipperView::Turn(int32_t spreads) {
    const float w = flipper_->GetWidth();
    const float h = flipper_->GetHeight();
    // x counts from the spine and y from the middle: with w 400 and h 600 a forward turn goes from
    // (400, 300) to (-400, 300), a backward one the other way.
    const Math::Point corner(spreads > 0 ? w : -w, h / 2.0f);
    if (spreads == 0 ||
        (spreads > 0 ? !flipper_->IsInRightStrip(corner) : !flipper_->IsInLeftStrip(corner))) {
        return false;
    }
    flipper_->BeginTurn(corner, std::abs(spreads));
    if (flipper_->GetDirection() == 0) {
        return false;
    }
    turning_ = true;
    // Laid flat on the other side of the spine, the sheet completes the turn.
    flipper_->MoveTo(Math::Point(-corner.x, corner.y));
    flipper_->EndTurn();
    // Cleared before Commit, because the layout lays nothing out while a sheet is turning.
    turning_ = false;
    Commit();
    if (listener_.turnEnded) {
        listener_.turnEnded();
    }
    return true;
}

void FlipperView::Commit() {
    flipper_->CommitCurrentPage();
    // The page manager's layout may already answer with the reader's page and refuse the step;
    // the view's own page follows the reader either way.
    view_.SetCurrentPage(GetCurrentPage() + 1);
    view_.Relayout();
    view_.Invalidate();
    PagesChanged();
}

int32_t FlipperView::OnMouseDown(float, float) {
    return kOpenHandCursor;
}

int32_t FlipperView::OnMouseMove(float, float) {
    return kOpenHandCursor;
}

int32_t FlipperView::OnMouseUp(float, float) {
    return kOpenHandCursor;
}

int32_t FlipperView::GetLeftPage() const {
    return flipper_->GetLeftPage();
}

int32_t FlipperView::GetRightPage() const {
    return flipper_->GetRightPage();
}

int32_t FlipperView::GetCurrentPage() const {
    // Only the opening spread {-1, 0} lacks a left page and answers 0; {3, 4} answers 3.
    const int32_t left = GetLeftPage();
    return left >= 0 ? left : GetRightPage();
}

float FlipperView::GetZoom() const {
    return flipper_->GetFit();
}
