/*
 * Ties an overlay's controls to its background picture on one host window. Create stores the host,
 * has the derived class make the controls there, then lays them out and gathers their region;
 * PaintTo renders the decorated picture on request. The controls are held as weak references, so
 * the loops over them skip entries whose window is already destroyed.
 */
#include "app/view/overlay/overlay_substrate.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/mstream.h>

#include <memory>
#include <vector>

#include <wx/imagpng.h>

OverlaySubstrate::OverlaySubstrate(wxWindow* parent, uint32_t backgroundId)
    : parent_(parent), background_(backgroundId, u"PNG") {}

bool OverlaySubstrate::Create(wxWindow* host) {
    // Set before the controls are made, so that SetSubstrateSize called from there also resizes
    // the host. It stays set when Create returns false.
    host_ = host;
    CreateControls(host);
    return OnInitDialog();
}

bool OverlaySubstrate::OnInitDialog() {
    if (background_.IsEmpty())
        return false;
    // Layout goes first because the region is built from the controls' current rectangles.
    LayoutControls();
    ClipToControls();
    return true;
}

void OverlaySubstrate::ShowControls(bool show) {
    for (wxWindow* control : controls_) {
        if (control != nullptr)
            control->Show(show);
    }
}

void OverlaySubstrate::PaintTo(SmartBitmap& target) {
    target = background_;
    if (target.IsEmpty())
        return;
    // The decoration draws on a copy of the picture, which then becomes the target's.
    wxImage image = *target.GetBitmap();
    if (!image.HasAlpha())
        image.InitAlpha();
    {
        // The inner block destroys the context before the image is encoded, so that its drawing
        // has been written back to the image by then.
        std::unique_ptr<wxGraphicsContext> graphics(wxGraphicsContext::Create(image));
        if (!graphics)
            return;
        DecoratePicture(*graphics);
    }
    // SaveFile can encode only with a registered handler for the type, so one is added on first
    // need.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);  // the toolkit owns its handlers
    wxMemoryOutputStream png;
    if (image.SaveFile(png, wxBITMAP_TYPE_PNG)) {
        std::vector<char> bytes(static_cast<size_t>(png.GetSize()));
        png.CopyTo(bytes.data(), bytes.size());
        target.LoadFromMemory(bytes.data(), bytes.size());
    }
}

void OverlaySubstrate::OnDrawBackground(wxDC& dc) const {
    background_.Draw(0, 0, &dc);
}

void OverlaySubstrate::ClipToControls() {
    region_.Clear();
    for (wxWindow* control : controls_) {
        if (control != nullptr)
            region_.Union(control->GetRect());
    }
}

std::vector<wxWindow*> OverlaySubstrate::GetVisibleControls() const {
    std::vector<wxWindow*> visible;
    if (host_ == nullptr)
        return visible;
    // The host's children are kept bottom first.
    const wxWindowList& children = host_->GetChildren();
    // Walked backwards to give the topmost control first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        wxWindow* child = *it;
        if (IsControl(child) && child->IsShown())
            visible.push_back(child);
    }
    return visible;
}

bool OverlaySubstrate::IsControl(const wxWindow* window) const {
    for (wxWindow* control : controls_) {
        if (control != nullptr && control == window)
            return true;
    }
    return false;
}

void OverlaySubstrate::SetSubstrateSize(const wxSize& size) {
    size_ = size;
    if (host_ != nullptr)
        host_->SetClientSize(size);
}

wxWindow* OverlaySubstrate::FindControl(int id) const {
    for (wxWindow* control : controls_) {
        if (control != nullptr && control->GetId() == id)
            return control;
    }
    return nullptr;
}
