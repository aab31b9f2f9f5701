#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class BaseDocumentView;
class Flipper;

// The page-flip reader of a document view: the document as a book of two-page spreads, its
// Flipper deciding which pages lie open (page 1 alone on the right, then pairs). This reader
// turns a sheet at once, without the animation of a turning leaf, and draws nothing of its own:
// the view's layout paints the spread of its current page. It tells its view when its pages
// change and when a page turn ends.
class FlipperView {
public:
    struct Listener {
        std::function<void()> pagesChanged;
        std::function<void()> turnEnded;
    };

    FlipperView(BaseDocumentView& view, Listener listener);
    ~FlipperView();
    FlipperView(const FlipperView&) = delete;
    FlipperView& operator=(const FlipperView&) = delete;

    // Fits the spread to a client of that size.
    void Resize(float width, float height);
    // The pages or their sizes changed.
    void PagesChanged();
    // Shows the spread of the page number (from 1) at once; false outside the document.
    bool GoToPage(int32_t pageNumber);
    // Each turns the sheets to the spread and makes its page the view's current page; false,
    // changing nothing, when there is no spread that way or it is the one shown.
    bool TurnBack();
    bool TurnForward();
    bool TurnToPage(int32_t pageNumber);
    // The mouse on the reader (client points), each answering a cursor code.
    int32_t OnMouseDown(float x, float y);
    int32_t OnMouseMove(float x, float y);
    int32_t OnMouseUp(float x, float y);

    // While a sheet turns the reader paints and the layout lays nothing out.
    bool IsTurning() const noexcept { return turning_; }

    // Page indexes; -1 for an empty cell, and the current page is the left one when it exists.
    int32_t GetLeftPage() const;
    int32_t GetRightPage() const;
    int32_t GetCurrentPage() const;
    // The zoom (percent) at which the spread fits.
    float GetZoom() const;
    Flipper& GetFlipper() noexcept { return *flipper_; }

private:
    // The sheet taken at the bottom corner of that side (negative back) and laid across.
    bool Turn(int32_t spreads);
    // The turn's page becomes the view's and the layout shows its spread.
    void Commit();

    BaseDocumentView& view_;
    Listener listener_;
    std::shared_ptr<Flipper> flipper_;
    bool turning_ = false;
};
