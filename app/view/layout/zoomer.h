#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

class BaseDocumentView;
class Navigator;

namespace Graphics {
class Surface;
}

// The page-flip reader's page zoomed beyond the spread's fit: one page at least as large as the
// client in both directions, panned by dragging, with its overview (the Navigator) at the
// bottom right. Pan is where the page's top left corner lies, in view pixels. GUI thread only.
class Zoomer {
public:
    explicit Zoomer(BaseDocumentView& view);
    ~Zoomer();
    Zoomer(const Zoomer&) = delete;
    Zoomer& operator=(const Zoomer&) = delete;

    // Raises the zoom to the minimum, clamps the pan, builds the overview when there is none.
    void Update();
    // The zoom (percent) at which the page covers the client both ways; 0 without a document.
    float GetMinimumZoom() const;
    // No gap between the page and the client's edges.
    void ClampPan();
    Math::Rectangle GetPageRect() const;
    // Zooms about the pointer.
    void SetZoom(float percent);
    bool GoToPage(int32_t pageNumber);
    bool PreviousPage();
    bool NextPage();
    void Resize();
    void OnMouseDown(const Math::Point& p);
    void OnMouseMove(const Math::Point& p);
    // A release: the pan or the frame drag ends.
    void OnMouseUp(const Math::Point& p);
    void Draw(Graphics::Surface& target, Graphics::Surface& surface);

    int32_t GetPage() const noexcept { return page_; }
    void SetPage(int32_t page) noexcept { page_ = page; }
    float GetZoom() const noexcept { return zoom_; }
    bool IsDragging() const noexcept { return dragging_; }
    const Math::Point& GetPan() const noexcept { return pan_; }
    void SetPan(const Math::Point& pan) noexcept { pan_ = pan; }
    Navigator* GetNavigator() const noexcept { return navigator_.get(); }

private:
    int32_t PageCount() const;
    bool PageSize(Math::Size& size) const;
    Math::Size ClientSize() const;

    BaseDocumentView& view_;
    int32_t page_ = 0;
    float zoom_ = 100.0f;
    bool dragging_ = false;
    Math::Point dragStart_;
    Math::Point pan_;
    std::shared_ptr<Navigator> navigator_;
};
