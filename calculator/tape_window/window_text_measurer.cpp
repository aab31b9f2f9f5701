#include "calculator/tape_window/window_text_measurer.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace TillCalc {

int WindowTextMeasurer::TextWidth(std::string_view text) const {
    if (text.empty())
        return 0;
    wxClientDC dc(window_);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT));
    return dc.GetTextExtent(wxString::FromUTF8(text.data(), text.size())).GetWidth();
}

}  // namespace TillCalc
