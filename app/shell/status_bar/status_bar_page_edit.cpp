#include "app/shell/status_bar/status_bar_page_edit.h"

#include <wx/dcclient.h>

#include "app/commands/actions/action.h"
#include "app/shell/ui_images/gui_metrics.h"

StatusBarPageEdit::StatusBarPageEdit(uint32_t id, StatusBar* bar, long style)
    : StatusEditPane(id, bar, style), paneId_(id), bar_(bar) {
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // A fresh number is typed into an empty box.
        ChangeValue(wxString());
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // The box shows the current page again.
        if (GetAction())
            GetAction()->Refresh(EmptyParams());
        event.Skip();
    });
}

void StatusBarPageEdit::AfterEnter() {
    if (focusTarget_)
        focusTarget_();
}

void StatusBarPageEdit::SetValue(const ActionParams& parameters) {
    const auto* pair = dynamic_cast<const Params<TextPair>*>(&parameters);
    if (pair == nullptr)
        return;
    if (StatusBar::Pane* pane = bar_->FindPane(paneId_)) {
        // "  of  12" is measured from "12": the count's digits and what follows them.
        const wxString& count = pair->value.second;
        size_t digit = 0;
        while (digit < count.length() && !wxIsdigit(count[digit]))
            ++digit;
        const wxString measured = digit < count.length() ? count.Mid(digit) : wxString();
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        // The toolkit's edit adds its own frame round the text.
        const int text =
            (measured.empty() ? 0 : dc.GetTextExtent(measured).x) + ScaleByScreenDpi(10);
        if (!frameWidth_)
            frameWidth_ = GetSizeFromTextSize(text).x - text;
        bar_->SetPaneWidth(*pane, text + *frameWidth_);
    }
    ChangeValue(pair->value.first);
}
