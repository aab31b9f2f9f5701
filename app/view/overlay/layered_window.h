#pragma once

#include <cstdint>
#include <functional>

#include <wx/frame.h>

#include "app/shell/ui_images/smart_bitmap.h"

class OverlaySubstrate;
class wxGraphicsContext;

// The window of an overlay: a top-level window without decoration or taskbar entry over the
// document view, showing a picture with per-pixel alpha and one constant alpha for the whole
// overlay. With a compositing manager the window has an alpha channel and the constant alpha is
// its opacity; without one the picture's alpha becomes the window's shape and the constant
// alpha is kept as state only. The window is made at the first show; a press on the picture
// drags it, and it never keeps the keyboard focus.
class LayeredWindow : public wxFrame {
public:
    // The parent is the document view (or null: the main window serves).
    explicit LayeredWindow(wxWindow* parent);
    ~LayeredWindow() override;

    // Showing makes the window when it has none yet, and draws it.
    bool Show(bool show = true) override;
    // The picture and the alpha put on the screen; nothing while there is no shown window.
    void Redraw();
    void SetAlpha(uint8_t alpha);
    uint8_t GetAlpha() const noexcept { return alpha_; }
    // The proximity fade-in: the maximum less the pointer's distance to the window's diagonal,
    // within 127 to 255.
    void SetAlphaByDistance(int32_t maximum);
    // Draws the overlay's content.
    virtual void Paint(wxGraphicsContext& graphics);
    // Sizes the window and centres it on its parent (the desktop without one).
    virtual void PlaceAndSize(const wxSize& size);

    // The overlay leaves the screen at once (its timers stop) and is deleted at the next idle
    // time, so that a click of its own button can end it.
    void Retire();

    bool HasWindow() const { return made_; }
    bool IsComposited() const noexcept { return composited_; }
    const SmartBitmap& GetPicture() const noexcept { return picture_; }
    wxWindow* GetOwnerWindow() const noexcept { return owner_; }
    // The window's rectangle on the screen; empty without a window.
    wxRect GetScreenRectangle() const;
    // The pointer on the screen; tests give their own.
    void SetCursorSource(std::function<wxPoint()> source) { cursorSource_ = std::move(source); }
    wxPoint GetCursorPosition() const;
    // Whether the window floats over everything rather than over the main window only.
    bool IsTopmost() const noexcept { return topmost_; }
    // How often the picture was drawn; what the tests count.
    uint64_t GetPaints() const noexcept { return paints_; }

protected:
    // Makes the window; the substrate's controls are made on it afterwards.
    bool MakeWindow();
    virtual bool OnInitDialog();
    // The substrate whose controls the window carries; null for a bare picture.
    virtual OverlaySubstrate* GetSubstrate() const { return nullptr; }
    // A control of the substrate was activated.
    void OnSubstrateActivated(wxWindow* other);
    // What must stop at once when the overlay is retired.
    virtual void OnRetire() {}
    // The shape the window takes without a compositing manager.
    void ApplyShape();

    SmartBitmap picture_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint8_t alpha_ = 255;

private:
    void OnPaintEvent(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnActivate(wxActivateEvent& event);

    wxWindow* owner_;
    bool made_ = false;
    bool composited_ = false;
    bool topmost_ = false;
    bool dragging_ = false;
    wxPoint dragOffset_;
    uint64_t paints_ = 0;
    std::function<wxPoint()> cursorSource_;
};
