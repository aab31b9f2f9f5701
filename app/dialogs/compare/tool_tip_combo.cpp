#include "app/dialogs/compare/tool_tip_combo.h"

#include <wx/dcclient.h>
#include <wx/tipwin.h>

#include <algorithm>

ToolTipCombo::ToolTipCombo(wxWindow* parent, wxWindowID id, const wxPoint& position,
                           const wxSize& size)
    : wxComboBox(parent, id, wxEmptyString, position, size, 0, nullptr, wxCB_DROPDOWN) {
    Bind(wxEVT_MOTION, &ToolTipCombo::OnMouseMove, this);
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        listOpen_ = true;
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        listOpen_ = false;
        event.Skip();
    });
    // GTK gives the motion to the box's entry child: have it from there too.
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_MOTION, &ToolTipCombo::OnMouseMove, this);
}

ToolTipCombo::~ToolTipCombo() {
    if (tip_)
        tip_->Close();
}

bool ToolTipCombo::TextIsWiderThanBox() const {
    const wxString text = GetValue();
    if (text.empty())
        return false;
    wxClientDC dc(const_cast<ToolTipCombo*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(text).GetWidth() > GetSize().GetWidth();
}

void ToolTipCombo::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    if (listOpen_ || tip_ || !TextIsWiderThanBox())
        return;
    // The box's rectangle on the screen, raised by half its height: the tip goes while the
    // pointer stays within it.
    wxRect bounds = GetScreenRect();
    bounds.y -= bounds.height / 2;
    bounds.height += bounds.height / 2;
    tip_ = new wxTipWindow(this, GetValue(), std::max(bounds.width * 2, 600), nullptr, &bounds);
}
