#pragma once

#include <cstdint>

#include "engine/base/geometry/point.h"

class BaseDocumentView;

namespace Graphics {
class Surface;
}

// The spread of the page-flip reader: which pages lie open, the sheet being turned and the
// geometry of its fold. Spread coordinates are page units (a pixel at 100 %) from the middle of
// the spine, x to the right and y down; the spread runs from -W to W across and from -H/2 to
// H/2 down, W and H being the document's largest page width and height. Page index 0 stands
// alone on the right, then (1, 2), (3, 4), ... GUI thread only.
class Flipper {
public:
    explicit Flipper(BaseDocumentView& view);

    // W and H grow to the document's largest page; they never shrink.
    void UpdatePageExtent();
    // The zoom (percent) at which the spread fits a client of w x h pixels and the client
    // point of its top left corner.
    void Fit(float width, float height);
    // A client point in spread coordinates.
    Math::Point ToSpread(const Math::Point& viewPoint) const;
    // Where the grabbed corner can reach with the sheet held at the spine.
    Math::Point Constrain(const Math::Point& point) const;
    // Shows the spread of the page index at once; false for an index outside the document.
    bool ShowPage(int32_t index);
    // How many spreads lie between the current spread and that of the index (negative back).
    int32_t SpreadsTo(int32_t index) const;
    // Takes the sheet at the corner to turn it by the spreads; nothing when there is none.
    void BeginTurn(const Math::Point& corner, int32_t spreads);
    void MoveTo(const Math::Point& point);
    // Completes the turn when the current point crossed the spine, else puts the sheet back.
    void EndTurn();
    // The view goes to the page shown.
    void CommitCurrentPage();
    // The fold line of the current turn, the flap's angle and the corners mirrored across it.
    void UpdateFold();

    bool IsInSpread(const Math::Point& p) const;
    bool IsOnLeftPage(const Math::Point& p) const;
    bool IsOnRightPage(const Math::Point& p) const;
    bool IsInLeftStrip(const Math::Point& p) const;
    bool IsInRightStrip(const Math::Point& p) const;
    bool IsValidPage(int32_t index) const;
    bool CanTurnBack() const;
    bool CanTurnForward() const;

    // Paints the spread and the turning sheet with its shadows onto the surface; the target
    // (the window's) only goes with the pages' render requests.
    void Draw(Graphics::Surface& target, Graphics::Surface& surface);
    // One page into the current page cell from its best raster, asking for one at the fit;
    // nothing (a white cell) while the page is not loaded.
    void DrawPage(int32_t index, Graphics::Surface& target, Graphics::Surface& surface);
    // Whether the fold line is horizontal: the sheet is then drawn flat on its own side.
    bool IsFoldLevel() const noexcept;

    // The highlight's colours at the fold (A) and 51 units into the flap (B), ARGB.
    void HighlightColours(uint32_t& atFold, uint32_t& inside) const;

    float GetWidth() const noexcept { return width_; }
    float GetHeight() const noexcept { return height_; }
    int32_t GetLeftPage() const noexcept { return left_; }
    int32_t GetRightPage() const noexcept { return right_; }
    int32_t GetTurningRightPage() const noexcept { return turningRight_; }
    int32_t GetTurningLeftPage() const noexcept { return turningLeft_; }
    int32_t GetDirection() const noexcept { return direction_; }
    int32_t GetSpreadCount() const noexcept { return spreads_; }
    const Math::Point& GetGrabbedCorner() const noexcept { return grabbed_; }
    const Math::Point& GetCurrentPoint() const noexcept { return current_; }
    float GetFoldAngle() const noexcept { return foldAngle_; }
    const Math::Point& GetBottomFold() const noexcept { return bottomFold_; }
    const Math::Point& GetTopFold() const noexcept { return topFold_; }
    const Math::Point& GetReflectedBottom() const noexcept { return reflectedBottom_; }
    const Math::Point& GetReflectedTop() const noexcept { return reflectedTop_; }
    float GetFit() const noexcept { return fit_; }
    float GetX0() const noexcept { return x0_; }
    float GetY0() const noexcept { return y0_; }

private:
    int32_t PageCount() const;
    // Asks the document for the page, which queues it for loading.
    void RequestPage(int32_t index) const;

    BaseDocumentView& view_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    int32_t left_ = -1;
    int32_t right_ = 0;
    int32_t turningRight_ = -1;
    int32_t turningLeft_ = -1;
    int32_t direction_ = 0;
    Math::Point grabbed_;
    Math::Point current_;
    float foldAngle_ = 0.0f;
    Math::Point bottomFold_;
    Math::Point topFold_;
    Math::Point reflectedBottom_;
    Math::Point reflectedTop_;
    int32_t spreads_ = 0;
    float fit_ = 100.0f;
    float x0_ = 0.0f;
    float y0_ = 0.0f;
};
