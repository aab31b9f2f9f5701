#pragma once

#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <memory>

#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"

class BaseDocumentView;

namespace Graphics {
class Image;
class Surface;
}  // namespace Graphics

// The overview of the page-flip reader's zoomed page: the whole page as a thumbnail in a box at
// the bottom right of the view, with a red frame around the part the view shows, which the
// user can drag. The thumbnail is built at a paint and kept until the box changes or the
// document's thumbnail renderer finishes another; the renderer's notice is handed to the GUI
// thread, where it reaches the Navigator only while it exists. GUI thread only.
class Navigator {
public:
    static constexpr float kBoxSide = 250.0f;
    static constexpr float kMargin = 10.0f;

    Navigator(BaseDocumentView& view, int32_t page);
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    void SetPosition(const Math::Point& position);
    void SetSize(float width, float height);
    void DropThumbnail();
    // The document's thumbnail renderer finished a page: the picture is made again at the next
    // paint, which comes at once when the box had none yet.
    void ThumbnailRendered();
    // Thumbnail pixels per page unit; 0 while the page is missing or not loaded.
    float GetScale() const;
    bool HitThumbnail(const Math::Point& p) const;
    bool HitFrame(const Math::Point& p) const;
    void OnMouseDown(const Math::Point& p);
    void OnMouseMove(const Math::Point& p);
    void OnMouseUp(const Math::Point& p);
    void Draw(Graphics::Surface& target, Graphics::Surface& surface);

    bool IsDragging() const noexcept { return dragging_; }
    bool IsOverFrame() const noexcept { return overFrame_; }
    const Math::Rectangle& GetFrame() const noexcept { return frame_; }
    void SetFrame(const Math::Rectangle& frame) noexcept { frame_ = frame; }
    const Math::Point& GetPosition() const noexcept { return position_; }
    bool HasThumbnail() const noexcept { return thumbnail_ != nullptr; }

private:
    struct Liveness {
        Navigator* navigator;
    };
    // The page's size when it exists and is loaded.
    bool PageSize(Math::Size& size) const;
    // Where the thumbnail starts in the box, centred.
    Math::Point Offset(const Math::Size& page, float scale) const;

    bool dragging_ = false;
    Math::Point last_;
    bool overFrame_ = false;
    int32_t page_;
    BaseDocumentView& view_;
    Math::Point position_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    Math::Rectangle frame_;
    boost::signals2::scoped_connection rendered_;
    std::shared_ptr<Liveness> liveness_;
    std::shared_ptr<Graphics::Image> thumbnail_;
    // The thumbnail held is blank paper: the page's picture was not made yet.
    bool blank_ = false;
};
