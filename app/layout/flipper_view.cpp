#include "app/layout/flipper_view.h"

#include <algorithm>

FlipperView::FlipperView(int32_t pageCount, Listener listener)
    : pageCount_(std::max(pageCount, 0)), listener_(std::move(listener)) {}

void FlipperView::Resize(float width, float height) {
    width_ = width;
    height_ = height;
}

float FlipperView::Zoom(float percent) {
    if (percent > 0.0f)
        zoom_ = percent;
    return zoom_;
}

void FlipperView::MoveToPage(int32_t pageIndex) {
    if (pageCount_ == 0)
        return;
    const int32_t page = std::clamp(pageIndex, 0, pageCount_ - 1);
    if (page == current_)
        return;
    current_ = page;
    PagesChanged();
}

bool FlipperView::ShowPage(int32_t pageIndex) {
    if (turning_ || pageIndex < 0 || pageIndex >= pageCount_)
        return false;
    if (pageIndex != current_) {
        current_ = pageIndex;
        PagesChanged();
    }
    return true;
}

bool FlipperView::ShowNextPage() {
    // A turn shows the next spread.
    return ShowPage(GetLeftPage() + 2);
}

bool FlipperView::ShowPreviousPage() {
    return ShowPage(GetLeftPage() - 2);
}

int32_t FlipperView::OnMouseDown(float, float) {
    return 0;
}

int32_t FlipperView::OnMouseMove(float, float) {
    return 0;
}

int32_t FlipperView::OnMouseUp(float, float) {
    return 0;
}

void FlipperView::EndTurn() {
    turning_ = false;
    if (listener_.turnEnded)
        listener_.turnEnded();
}

void FlipperView::PagesChanged() {
    if (listener_.pagesChanged)
        listener_.pagesChanged();
}
