#pragma once

#include <wx/combobox.h>
#include <wx/weakref.h>

class wxTipWindow;

// An editable drop-down whose text may be longer than the box: while the list is closed, a
// mouse move over a box too narrow for its text shows the whole text in a tip.
class ToolTipCombo : public wxComboBox {
public:
    ToolTipCombo(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    ~ToolTipCombo() override;

    // The tip now up, if any.
    wxTipWindow* GetTip() const { return tip_.get(); }
    // Whether the text is wider than the box, measured in the box's own font.
    bool TextIsWiderThanBox() const;

private:
    void OnMouseMove(wxMouseEvent& event);

    bool listOpen_ = false;
    // The tip deletes itself when it closes; the reference then goes empty.
    wxWeakRef<wxTipWindow> tip_;
};
