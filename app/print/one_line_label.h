#pragma once

#include <wx/stattext.h>

// A text label of one line that the toolkit never wraps. A plain label here is made to wrap,
// and is measured by turning the wrapping off and on again: each turn drops the label's laid
// out text, which the toolkit then lays out again when it sizes the label and once more at
// every width it is given. Labels of one line need none of that; the size is the text's own.
class OneLineLabel : public wxStaticText {
public:
    using wxStaticText::wxStaticText;

protected:
    wxSize DoGetBestSize() const override;
};
