/*
 * Maps a list of panes onto the numbered fields of the toolkit's bar. Relayout builds that mapping
 * afresh: a pane's place in fields_ is its field number, and a pane that takes no room is not in
 * it. Changes of width, style, visibility or window lay out the whole bar, while a new text is
 * written straight into its field. A pane fresh from AddPane has no field until the next Relayout.
 * The calls that show or change the progress are queued and run later on the GUI thread, in the
 * order they were posted.
 */
#include "app/shell/status_bar/status_bar.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/gauge.h>

StatusBar::StatusBar(wxWindow* parent, wxWindowID id, long style) : wxStatusBar(parent, id, style) {
    Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
}

StatusBar::~StatusBar() = default;

StatusBar::Pane* StatusBar::AddPane(uint32_t id, bool allowTwin) {
    if (!allowTwin && FindPane(id) != nullptr)
        return nullptr;
    // Each pane has its own allocation, so the pointers handed out and those in fields_ stay good
    // while the list grows.
    panes_.push_back(std::make_unique<Pane>());
    panes_.back()->id = id;
    return panes_.back().get();
}

StatusBar::Pane* StatusBar::FindPane(uint32_t id) {
    for (const auto& pane : panes_) {
        if (pane->id == id)
            return pane.get();
    }
    return nullptr;
}

const StatusBar::Pane* StatusBar::FindPane(uint32_t id) const {
    return const_cast<StatusBar*>(this)->FindPane(id);
}

std::vector<StatusBar::Pane*> StatusBar::FindPanes(uint32_t id) {
    std::vector<Pane*> found;
    for (const auto& pane : panes_) {
        if (pane->id == id)
            found.push_back(pane.get());
    }
    return found;
}

void StatusBar::RemoveAllPanes() {
    // Pointers to panes end here. The panes' windows are children of the bar and are not destroyed
    // with them.
    panes_.clear();
    fields_.clear();
    // The toolkit's bar keeps one field at least.
    SetFieldsCount(1);
    SetStatusText(wxString(), 0);
}

void StatusBar::SetPaneWidth(Pane& pane, int width) {
    if (pane.width == width)
        return;
    pane.width = width;
    Relayout();
}

void StatusBar::SetPaneText(Pane& pane, const wxString& text) {
    if (pane.text == text)
        return;
    pane.text = text;
    // A pane without a field just keeps its text, and Relayout writes it once the pane has room.
    const auto field = std::find(fields_.begin(), fields_.end(), &pane);
    if (field != fields_.end())
        SetStatusText(text, static_cast<int>(field - fields_.begin()));
}

void StatusBar::SetPaneStyle(Pane& pane, long style) {
    if (pane.style == style)
        return;
    pane.style = style;
    Relayout();
}

void StatusBar::SetPaneVisible(Pane& pane, bool visible) {
    if (pane.visible == visible)
        return;
    pane.visible = visible;
    Relayout();
}

void StatusBar::SetPaneWindow(Pane& pane, wxWindow* window) {
    pane.window = window;
    Relayout();
}

int StatusBar::BestFit(const Pane& pane) const {
    wxClientDC dc(const_cast<StatusBar*>(this));
    dc.SetFont(pane.font.IsOk() ? pane.font : GetFont());
    // The toolkit keeps a few pixels on each side of a field's text.
    const int fieldMargins = 2 * GetBorderX() + 8;
    // Only the left and right entries count. With a border of 2, a text 40 pixels wide and no
    // padding or margins needs 40 + 2 * 2 + 8 = 52; an empty text needs its padding and margins
    // alone.
    return dc.GetTextExtent(pane.text).x + pane.padding[0] + pane.padding[2] + pane.margins[0] +
           pane.margins[2] + (pane.text.empty() ? 0 : fieldMargins);
}

wxRect StatusBar::GetPaneRect(const Pane& pane) const {
    const auto field = std::find(fields_.begin(), fields_.end(), &pane);
    if (field == fields_.end())
        return wxRect();
    wxRect rect;
    if (!GetFieldRect(static_cast<int>(field - fields_.begin()), rect))
        return wxRect();
    return rect;
}

void StatusBar::Relayout() {
    // Keeps a layout from starting inside another, when fields_ is half built and its places do
    // not yet match the bar's fields.
    if (laying_)
        return;
    laying_ = true;
    fields_.clear();
    std::vector<int> widths;
    std::vector<int> styles;
    for (const auto& pane : panes_) {
        const bool stretch = (pane->style & kStretch) != 0;
        // A stretching pane counts even at width 0. The window of a pane left out is hidden, or it
        // would stay where it last stood, over another pane's field.
        if (!pane->visible || (pane->width <= 0 && !stretch)) {
            if (pane->window != nullptr)
                pane->window->Hide();
            continue;
        }
        fields_.push_back(pane.get());
        // The toolkit reads a negative width as a share of the room left, so two stretching panes
        // get equal parts.
        widths.push_back(stretch ? -1 : pane->width);
        styles.push_back((pane->style & kNoBorders) != 0 ? wxSB_FLAT : wxSB_NORMAL);
    }
    if (fields_.empty()) {
        // The toolkit's bar keeps one field at least.
        SetFieldsCount(1);
        SetStatusText(wxString(), 0);
        laying_ = false;
        return;
    }
    // The count goes first: styles and texts are given by field number and need the fields to
    // exist.
    SetFieldsCount(static_cast<int>(fields_.size()), widths.data());
    SetStatusStyles(static_cast<int>(styles.size()), styles.data());
    for (size_t i = 0; i < fields_.size(); ++i)
        SetStatusText(fields_[i]->window != nullptr ? wxString() : fields_[i]->text,
                      static_cast<int>(i));
    laying_ = false;
    PlaceWindows();
}

void StatusBar::PlaceWindows() {
    for (size_t i = 0; i < fields_.size(); ++i) {
        wxWindow* window = fields_[i]->window;
        if (window == nullptr)
            continue;
        wxRect rect;
        if (!GetFieldRect(static_cast<int>(i), rect))
            continue;
        const int* margins = fields_[i]->margins;
        rect.x += margins[0];
        rect.y += margins[1];
        // Margins wider than the field would give a negative size, and the toolkit takes -1 for
        // "default": a field 10 wide with margins of 6 and 6 becomes 0, not -2.
        rect.width = std::max(0, rect.width - margins[0] - margins[2]);
        rect.height = std::max(0, rect.height - margins[1] - margins[3]);
        window->SetSize(rect);
        window->Show();
    }
}

void StatusBar::OnSize(wxSizeEvent& event) {
    // Skipping leaves the event to the toolkit's bar as well. A new size changes where the fields
    // are and not which panes have them, so placing the windows is enough.
    event.Skip();
    PlaceWindows();
}

bool StatusBar::CreateProgressText() {
    Pane* pane = AddPane(kProgressTextPane);
    if (pane == nullptr)
        return false;
    pane->visible = false;
    Relayout();
    return true;
}

bool StatusBar::CreateProgressBar() {
    if (FindPane(kProgressBarPane) != nullptr)
        return false;
    progress_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(150, 15),
                            wxGA_HORIZONTAL | wxGA_SMOOTH);
    progress_->Hide();
    // Not null, as the id was looked up above. This pane is laid out by the Relayout in
    // CreateProgressText, whose result is also the one returned.
    Pane* pane = AddPane(kProgressBarPane);
    pane->width = 150;
    pane->window = progress_;
    pane->visible = false;
    return CreateProgressText();
}

void StatusBar::ShowProgress(bool show) {
    CallAfter([this, show] {
        for (uint32_t id : {kProgressTextPane, kProgressBarPane}) {
            if (Pane* pane = FindPane(id)) {
                pane->visible = show;
                // The text pane takes the room its text needs.
                if (id == kProgressTextPane)
                    pane->width = BestFit(*pane);
            }
        }
        Relayout();
    });
}

void StatusBar::SetProgressText(const wxString& text) {
    // The text is copied: the caller's may be gone when the GUI thread shows it.
    CallAfter([this, copy = wxString(text.c_str())] {
        if (Pane* pane = FindPane(kProgressTextPane)) {
            pane->text = copy;
            // A hidden pane keeps its old width; ShowProgress measures the text when it brings the
            // pane up.
            pane->width = pane->visible ? BestFit(*pane) : pane->width;
            Relayout();
        }
    });
}

void StatusBar::SetProgressPos(int position) {
    CallAfter([this, position] {
        if (progress_ != nullptr)
            progress_->SetValue(std::clamp(position, 0, progress_->GetRange()));
    });
}
