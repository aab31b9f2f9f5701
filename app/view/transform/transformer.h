#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/geometry/size.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/render/graphics/surface.h"

// Cursor codes of the hit tests (the document view's cursor set); -1 means nothing here.
namespace TransformCursor {
inline constexpr int32_t kNone = -1;
inline constexpr int32_t kMove = 1;
inline constexpr int32_t kRotate = 11;
}  // namespace TransformCursor

// Handle sizes in device pixels: the hit square (and the band around a text-block edge) and
// the painted square.
inline constexpr int32_t kAnchorHitSize = 15;
inline constexpr int32_t kAnchorPaintSize = 7;

// One handle on an object's outline. Its id says where it stands (0 top-left corner, then
// clockwise: 1 top middle, 2 top-right, 3 right middle, 4 bottom-right, 5 bottom middle,
// 6 bottom-left, 7 left middle, in the object's own unit square before any rotation).
class Anchor {
public:
    explicit Anchor(int32_t id) : id_(id), screenPosition_(id) {}
    virtual ~Anchor() = default;
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    // A cursor code when the page point lies on the handle, else -1.
    virtual int32_t HitTest(const Math::Point& point, const Math::Matrix& viewMatrix,
                            float objectAngle) const = 0;
    // The hit test; a hit starts the handle's drag.
    virtual int32_t BeginDrag(const Math::Point& point, const Math::Matrix& viewMatrix,
                              float objectAngle) = 0;
    virtual void Drag(const Math::Point& point) = 0;
    virtual void EndDrag() { dragging_ = false; }
    virtual void Paint(Graphics::Surface& surface, const Graphics::PenPtr& pen,
                       const Math::Matrix& viewMatrix, float objectAngle) = 0;
    virtual bool IsRotating() const { return false; }
    // The resize cursor of the id; -1 for an id outside 0 to 7.
    virtual int32_t GetCursor() const;

    int32_t GetId() const noexcept { return id_; }
    bool IsDragging() const noexcept { return dragging_; }
    // Where the handle shows on the screen once the view is turned, in the ids' numbering.
    int32_t GetScreenPosition() const noexcept { return screenPosition_; }
    void SetScreenPosition(int32_t position) noexcept { screenPosition_ = position; }

protected:
    void SetDragging(bool dragging) noexcept { dragging_ = dragging; }

private:
    int32_t id_;
    int32_t screenPosition_;
    bool dragging_ = false;
};

// The on-screen frame of one selected object of a page. The document view gives it the
// page-to-device matrix of the object's page and routes the mouse and the arrow keys to it:
// a press, moves and a release change the object live and end in at most one undoable edit.
// Points are in page space (y upward).
class Transformer {
public:
    // The kinds are single bits, so that callers can test sets of them.
    enum Kind : int32_t {
        kTextBlock = 1,
        kImage = 2,
        kClipping = 4,
        kMultipleSelection = 8,
        kCrop = 16,
        kTextAnnotation = 32,
        kLink = 64,
        kStamp = 128,
        kInk = 256,
        kShape = 512,
        kWidget = 1024,
        kOtherAnnotation = 2048,
    };

    explicit Transformer(int32_t pageIndex) : pageIndex_(pageIndex) {}
    virtual ~Transformer() = default;
    Transformer(const Transformer&) = delete;
    Transformer& operator=(const Transformer&) = delete;

    virtual int32_t GetKind() const = 0;
    // A cursor code for the page point, or -1.
    virtual int32_t HitTest(const Math::Point& point) = 0;
    // Starts a drag; `grabHandle` lets the press take a handle.
    virtual void OnMouseDown(const Math::Point& point, bool grabHandle);
    virtual void OnMouseMove(const Math::Point& point);
    // Ends the drag; `pageBox` is the page's box in page space.
    virtual void OnMouseUp(const Math::Point& point, const Math::Rectangle& pageBox);
    // Moves the object one unit: direction 0 right, 1 down, 2 left, 3 up as the screen shows
    // the page.
    virtual void NudgeByKey(int32_t direction, const Math::Rectangle& pageBox);
    // Paints in device space.
    virtual void Paint(Graphics::Surface& surface) = 0;
    virtual Math::Point GetCenter() const = 0;
    virtual Math::Rectangle GetBoundingRectangle() const = 0;
    virtual int32_t GetPageIndex() const { return pageIndex_; }
    virtual void SetActive(bool active) { active_ = active; }
    // Whether a handle is turning the object now.
    virtual bool IsRotating() const;
    // Lays the handles out again from the object's current outline.
    virtual void UpdateAnchors() {}

    void SetViewMatrix(const Math::Matrix& viewMatrix) { viewMatrix_ = viewMatrix; }
    const Math::Matrix& GetViewMatrix() const noexcept { return viewMatrix_; }
    bool IsDragging() const noexcept { return dragging_; }
    bool IsActive() const noexcept { return active_; }
    // The view's page rotation, quantised to 0, 90, 180 or 270 degrees.
    int32_t GetViewRotation() const;

    int32_t HitTestAnchors(const Math::Point& point, float objectAngle) const;
    void BeginAnchorDrag(const Math::Point& point, float objectAngle);
    void EndAnchorDrag();
    // The index of the handle being dragged, -1 for none.
    int32_t GetActiveAnchorIndex() const noexcept { return activeAnchor_; }
    const std::vector<std::shared_ptr<Anchor>>& GetAnchors() const noexcept { return anchors_; }
    const Math::Point& GetDragStart() const noexcept { return dragStart_; }

protected:
    void AddAnchor(std::shared_ptr<Anchor> anchor) { anchors_.push_back(std::move(anchor)); }
    Anchor* ActiveAnchor() const {
        return activeAnchor_ >= 0 ? anchors_[static_cast<size_t>(activeAnchor_)].get() : nullptr;
    }
    // Gives each handle the screen position of its point (the handles' points in id order).
    void ClassifyScreenPositions(const std::array<Math::Point, 8>& points);

    Math::Point& DragStart() noexcept { return dragStart_; }

private:
    bool dragging_ = false;
    Math::Matrix viewMatrix_;
    int32_t pageIndex_;
    bool active_ = false;
    Math::Point dragStart_;
    int32_t activeAnchor_ = -1;
    std::vector<std::shared_ptr<Anchor>> anchors_;
};

// The translation (dx, dy) that brings an outline that no longer touches the page (0, 0) to
// (width, height) back onto it; (0, 0) while it touches the page.
Math::Point FitIntoPageOffset(const Math::Size& pageSize, const Math::Tetragon& outline);

// The eight handle points of an outline (corners as Math::Tetragon numbers them), in id order.
std::array<Math::Point, 8> AnchorPointsOfOutline(const Math::Tetragon& outline);

// The unit square's outline, corners (0,0), (0,1), (1,1), (1,0), placed by the matrix.
Math::Tetragon UnitOutline(const Math::Matrix& matrix);

// The rotation in degrees of the matrix's decomposition.
float MatrixAngle(const Math::Matrix& matrix);
