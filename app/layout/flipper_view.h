#pragma once

#include <cstdint>
#include <functional>

// The page-flip reader of a document view: the document as a book of two-page spreads, the
// left page an even page index. This reader turns a page at once, without the animation of a
// turning leaf, and draws nothing of its own: the view's layout paints the pages. It tells its
// view when its pages change and when a page turn ends.
class FlipperView {
public:
    struct Listener {
        std::function<void()> pagesChanged;
        std::function<void()> turnEnded;
    };

    FlipperView(int32_t pageCount, Listener listener);

    void Resize(float width, float height);
    // The zoom that applied (the reader fits its spread and keeps any zoom).
    float Zoom(float percent);
    void Refresh() {}
    // After the rotation changed.
    void Relayout() {}
    // Goes to the page (an index from 0) at once, kept within the document.
    void MoveToPage(int32_t pageIndex);
    // Each false when it refuses: during a page turn, or with no such page.
    bool ShowPage(int32_t pageIndex);
    bool ShowNextPage();
    bool ShowPreviousPage();
    // The mouse on the reader (client points), each answering a cursor code.
    int32_t OnMouseDown(float x, float y);
    int32_t OnMouseMove(float x, float y);
    int32_t OnMouseUp(float x, float y);

    // A page turn runs from its start to its end; the view updates its overlays at the end.
    void BeginTurn() noexcept { turning_ = true; }
    void EndTurn();
    bool IsTurning() const noexcept { return turning_; }

    int32_t GetCurrentPage() const noexcept { return current_; }
    int32_t GetLeftPage() const noexcept { return current_ - current_ % 2; }
    // May be the page count itself: a last spread of one page.
    int32_t GetRightPage() const noexcept { return GetLeftPage() + 1; }
    int32_t GetPageCount() const noexcept { return pageCount_; }
    float GetWidth() const noexcept { return width_; }
    float GetHeight() const noexcept { return height_; }

private:
    void PagesChanged();

    int32_t pageCount_;
    Listener listener_;
    int32_t current_ = 0;
    bool turning_ = false;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float zoom_ = 100.0f;
};
