#pragma once

#include <cstdint>
#include <vector>

#include <wx/region.h>
#include <wx/weakref.h>
#include <wx/window.h>
#include <boost/signals2/signal.hpp>

#include "app/shell/ui_images/smart_bitmap.h"

class wxDC;
class wxGraphicsContext;
class wxKeyEvent;

// The controls of an overlay and the picture behind them. Here an overlay is one top-level
// window: the substrate puts its controls on that window (its host), lays them out and names
// the region they cover; the layered window draws the picture everywhere else. The substrate
// lives as long as its last shared owner; its controls go with the host window.
class OverlaySubstrate {
public:
    // The parent is the window the overlay belongs to (the document view); the background is
    // a "png" resource.
    OverlaySubstrate(wxWindow* parent, uint32_t backgroundId);
    virtual ~OverlaySubstrate() = default;
    OverlaySubstrate(const OverlaySubstrate&) = delete;
    OverlaySubstrate& operator=(const OverlaySubstrate&) = delete;

    // Makes the controls on the host and initialises them; false when the background is
    // missing (then nothing is laid out).
    bool Create(wxWindow* host);
    bool HasWindow() const { return host_ != nullptr; }
    wxWindow* GetWindow() const { return host_; }
    wxWindow* GetParent() const { return parent_; }
    // The controls shown or hidden.
    void ShowControls(bool show);

    // The target picture becomes a copy of the background, then decorated.
    void PaintTo(SmartBitmap& target);
    virtual void DecoratePicture(wxGraphicsContext&) {}
    // The background at the top left of the device context.
    void OnDrawBackground(wxDC& dc) const;
    // Places and sizes the controls in the substrate's own size.
    virtual void LayoutControls() = 0;
    // The region becomes the union of the controls' rectangles, in the host's client pixels.
    void ClipToControls();
    const wxRegion& GetControlRegion() const noexcept { return region_; }
    // The controls that are shown, from the top of their z-order.
    std::vector<wxWindow*> GetVisibleControls() const;
    bool IsControl(const wxWindow* window) const;
    const SmartBitmap& GetBackground() const noexcept { return background_; }
    wxSize GetSubstrateSize() const noexcept { return size_; }

    // The picture changed; the layered window paints it again and shows it.
    boost::signals2::signal<void()> Changed;
    // The host window was activated; the argument is the other window of the change or null.
    boost::signals2::signal<void(wxWindow*)> Activated;

protected:
    // The controls, made on the host.
    virtual void CreateControls(wxWindow* host) = 0;
    // The skinned initialisation: layout and region.
    virtual bool OnInitDialog();
    void AddControl(wxWindow* control) { controls_.push_back(control); }
    // Sizes the substrate (and its host) at the origin.
    void SetSubstrateSize(const wxSize& size);
    wxWindow* FindControl(int id) const;

private:
    wxWindow* parent_;
    wxWindow* host_ = nullptr;
    SmartBitmap background_;
    wxSize size_;
    wxRegion region_;
    std::vector<wxWeakRef<wxWindow>> controls_;
};
