#pragma once

#include <wx/stattext.h>

// A text label of one line that the toolkit never wraps. A plain label here is made to wrap,
// and is measured by turning the wrapping off and on again: each turn drops the label's laid
// out text, which the toolkit then lays out again when it sizes the label and once more at
// every width it is given. Labels of one line need none of that; the size is the text's own.
class OneLineLabel : public wxStaticText {
public:
    OneLineLabel() = default;
    // Made through Create, which measures the label: in a base class's constructor the
    // label's own measure would not yet be the one called.
    OneLineLabel(wxWindow* parent, wxWindowID id, const wxString& label,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0);

protected:
    wxSize DoGetBestSize() const override;
};
