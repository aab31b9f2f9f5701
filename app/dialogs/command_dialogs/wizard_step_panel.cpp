#include "app/dialogs/command_dialogs/wizard_step_panel.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

WizardStepPanel::WizardStepPanel(wxWindow* parent, wxWindowID id, const wxRect& rect,
                                 WizardSteps& steps)
    : wxWindow(parent, id, rect.GetPosition(), rect.GetSize(),
               wxWANTS_CHARS | wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxNO_BORDER),
      steps_(steps) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &WizardStepPanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &WizardStepPanel::OnLeftDown, this);
    Bind(wxEVT_KEY_DOWN, &WizardStepPanel::OnKeyDown, this);
    steps_.OnChange([this] { Refresh(false); });
}

void WizardStepPanel::SetPaintManager(std::unique_ptr<PaintManager> manager) {
    paintManager_ = std::move(manager);
    if (paintManager_)
        paintManager_->UpdateColorsAndFonts();
    Refresh(false);
}

void WizardStepPanel::Relayout(wxDC& dc) {
    rects_.assign(static_cast<size_t>(steps_.GetCount()), wxRect());
    if (!paintManager_)
        return;
    const int width = GetClientSize().GetWidth();
    int top = 0;
    for (int32_t i = 0; i < steps_.GetCount(); ++i) {
        const WizardSteps::Group& group = *steps_.At(i);
        if (!group.IsVisible())
            continue;
        const wxRect layout(0, top, width, 0);
        const int height =
            paintManager_->DrawStepCaption(dc, group, steps_.GetFocused() == i, layout, false);
        rects_[static_cast<size_t>(i)] = wxRect(0, top, width, height);
        top += height;
    }
}

wxRect WizardStepPanel::GetGroupRect(int32_t index) {
    wxClientDC dc(this);
    Relayout(dc);
    return index >= 0 && index < static_cast<int32_t>(rects_.size())
               ? rects_[static_cast<size_t>(index)]
               : wxRect();
}

void WizardStepPanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxRect client(GetClientSize());
    if (!paintManager_) {
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        return;
    }
    paintManager_->DrawPanelBackground(dc, client);
    Relayout(dc);
    for (int32_t i = 0; i < steps_.GetCount(); ++i) {
        const wxRect& rect = rects_[static_cast<size_t>(i)];
        if (rect.IsEmpty())
            continue;
        paintManager_->DrawStepCaption(dc, *steps_.At(i), steps_.GetFocused() == i, rect, true);
    }
}

void WizardStepPanel::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    wxClientDC dc(this);
    Relayout(dc);
    for (int32_t i = 0; i < steps_.GetCount(); ++i) {
        if (rects_[static_cast<size_t>(i)].Contains(event.GetPosition()) &&
            steps_.At(i)->IsReachable()) {
            steps_.SetFocused(i);
            return;
        }
    }
}

void WizardStepPanel::FocusReachable(int32_t from, int step) {
    for (int32_t i = from + step; i >= 0 && i < steps_.GetCount(); i += step) {
        if (steps_.At(i)->IsReachable()) {
            steps_.SetFocused(i);
            return;
        }
    }
}

void WizardStepPanel::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_UP:
            FocusReachable(steps_.GetFocused(), -1);
            break;
        case WXK_DOWN:
            FocusReachable(steps_.GetFocused(), 1);
            break;
        default:
            event.Skip();
            break;
    }
}

std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width) {
    std::vector<wxString> lines;
    wxString line;
    size_t i = 0;
    // The leading spaces belong to the first word.
    while (i < text.size() && text[i] == ' ')
        ++i;
    wxString pending = text.substr(0, i);
    while (i <= text.size()) {
        size_t end = text.find(' ', i);
        if (end == wxString::npos)
            end = text.size();
        const wxString word = pending + text.substr(i, end - i);
        pending.clear();
        const wxString candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc.GetTextExtent(candidate).GetWidth() > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        i = end + 1;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

int DrawWrapped(wxDC& dc, const wxString& text, const wxRect& rect, bool draw) {
    const int lineHeight = dc.GetCharHeight();
    int y = rect.GetTop();
    for (const wxString& line : WrapWords(dc, text, rect.GetWidth())) {
        if (draw)
            dc.DrawText(line, rect.GetLeft(), y);
        y += lineHeight;
    }
    return y - rect.GetTop();
}
