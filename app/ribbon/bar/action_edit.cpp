/*
 * Draws a caption, a frame and a suffix by hand round a borderless wxTextCtrl, which does the
 * editing itself. Measure works out the wanted size and the caption's width, and Place and OnPaint
 * both pass that width to RibbonTheme::LayoutEdit, so the text window lands inside the painted
 * frame. A setter that changes a width must therefore run Measure before Place, and must also drop
 * the best size that wxWidgets has cached.
 */
#include "app/ribbon/bar/action_edit.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/ribbon/page.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/ribbon/bar/ribbon_theme.h"

ActionEdit::ActionEdit(wxWindow* parent, wxWindowID id, const Options& options)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), options_(options) {
    // wxAutoBufferedPaintDC in OnPaint requires this style. With it the background is not erased
    // beforehand, so OnPaint has to fill the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Without wxTE_PROCESS_ENTER the text window would send no wxEVT_TEXT_ENTER and onEnter_ would
    // not run.
    long style = wxTE_PROCESS_ENTER | wxBORDER_NONE;
    if (options_.alignRight)
        style |= wxTE_RIGHT;
    text_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style);
    text_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (onEnter_)
            onEnter_(text_->GetValue());
    });
    Bind(wxEVT_PAINT, &ActionEdit::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Place();
    });
    Measure();
}

void ActionEdit::SetText(const wxString& text) {
    // ChangeValue sends no text event, unlike SetValue, and skipping an equal text leaves the
    // caret and the selection alone.
    if (text_->GetValue() != text)
        text_->ChangeValue(text);
}

wxString ActionEdit::GetText() const {
    return text_->GetValue();
}

void ActionEdit::SetSuffix(const wxString& suffix) {
    if (suffix_ == suffix)
        return;
    suffix_ = suffix;
    SuffixChanged();
}

void ActionEdit::ShowSuffix(bool show) {
    if (options_.showSuffix == show)
        return;
    options_.showSuffix = show;
    SuffixChanged();
}

void ActionEdit::SuffixChanged() {
    // Measure overwrites best_, so the old size is kept here to realize the page or tool bar again
    // only when the size really differs.
    const wxSize before = best_;
    Measure();
    InvalidateBestSize();
    if (GetParent() != nullptr)
        GetParent()->Layout();
    // The group of the ribbon (or the tool bar) holding the box keeps the size it was realized
    // with: a box grown beyond it would be squeezed into it, its number clipped. Only the tab
    // holding the box is laid out again; the others keep their buttons where they are. The
    // language's cast asks the object itself: wxDynamicCast first casts down unchecked.
    if (best_ != before) {
        for (wxWindow* up = GetParent(); up != nullptr; up = up->GetParent()) {
            if (auto* page = dynamic_cast<wxRibbonPage*>(up)) {
                page->Realize();
                break;
            }
            if (auto* tools = dynamic_cast<wxToolBar*>(up)) {
                tools->Realize();
                break;
            }
        }
    }
    // The control may have kept its size, in which case no size event arrives, yet the suffix's
    // share of the room can have changed.
    Place();
    Refresh();
}

void ActionEdit::SetSuffixAlignment(int alignment) {
    if (suffixAlignment_ == alignment)
        return;
    suffixAlignment_ = alignment;
    // The alignment moves the suffix within its room without changing a width, so painting again
    // is enough.
    Refresh();
}

void ActionEdit::SetCaption(const wxString& caption) {
    caption_ = caption;
    SetLabel(caption);
    Measure();
    InvalidateBestSize();
    Place();
    Refresh();
}

void ActionEdit::SetWidestText(const wxString& text) {
    if (widest_ == text)
        return;
    widest_ = text;
    // The suffix is unchanged, but a new widest text needs the same round of measuring and parent
    // layout.
    SuffixChanged();
}

int ActionEdit::SuffixWidth() const {
    // Zero means no suffix to Measure, Place and OnPaint alike, whether it is switched off or
    // empty.
    if (!options_.showSuffix || suffix_.empty())
        return 0;
    wxClientDC dc(const_cast<ActionEdit*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(suffix_).x;
}

void ActionEdit::Measure() {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    RibbonTheme::EditMetrics metrics;
    metrics.blankHeight = dc.GetTextExtent(wxS(" ")).y;
    metrics.captionBlankHeight = metrics.blankHeight;
    metrics.showCaption = options_.showCaption && !caption_.empty();
    // Mnemonic markers are stripped here as in OnPaint, so "&Page" is measured as the "Page" that
    // is drawn.
    metrics.captionWidth = metrics.showCaption ? dc.GetTextExtent(wxStripMenuCodes(caption_)).x : 0;
    metrics.width = FromDIP(options_.width);
    metrics.suffixWidth = SuffixWidth();
    if (!widest_.empty()) {
        // The toolkit's entry keeps room of its own round its text; the theme's layout gives the
        // entry 6 pixels less than this width beside a suffix, 2 more without one.
        const int entry = text_->GetSizeFromTextSize(dc.GetTextExtent(widest_).x).x;
        // If the entry needs 50 pixels, the width becomes at least 56 beside a suffix and 48
        // without one; a wider configured width stays.
        metrics.width = std::max(metrics.width, entry + (metrics.suffixWidth > 0 ? 6 : -2));
    }
    const RibbonTheme::EditBox box = RibbonTheme::MeasureEdit(metrics);
    // The text window needs its own height inside the frame of the field.
    best_ = wxSize(box.size.x + box.labelWidth, std::max(box.size.y, text_->GetBestSize().y + 2));
    labelWidth_ = box.labelWidth;
}

wxSize ActionEdit::DoGetBestClientSize() const {
    return best_;
}

void ActionEdit::Place() {
    const wxSize size = GetClientSize();
    const RibbonTheme::EditParts parts =
        RibbonTheme::LayoutEdit(wxRect(0, 0, size.x, size.y), labelWidth_, SuffixWidth());
    text_->SetSize(parts.editor);
}

void ActionEdit::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxColour background = GetParent() != nullptr
                              ? GetParent()->GetBackgroundColour()
                              : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxSize size = GetClientSize();
    const int suffixWidth = SuffixWidth();
    // Place uses the same arguments; a difference would shift the painted frame away from the text
    // window.
    const RibbonTheme::EditParts parts =
        RibbonTheme::LayoutEdit(wxRect(0, 0, size.x, size.y), labelWidth_, suffixWidth);
    const bool enabled = IsEnabled();
    if (options_.showCaption && !caption_.empty()) {
        dc.SetTextForeground(
            wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
        const wxString plain = wxStripMenuCodes(caption_);
        // Centred vertically: in a height of 24, a text 16 high starts at 4.
        dc.DrawText(plain, 2, (size.y - dc.GetTextExtent(plain).y) / 2);
    }
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(
        wxBrush(wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(parts.field);
    if (suffixWidth > 0) {
        dc.SetTextForeground(
            wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT));
        dc.DrawLabel(suffix_, parts.suffix, suffixAlignment_);
    }
}
