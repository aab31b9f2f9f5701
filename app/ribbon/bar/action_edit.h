#pragma once

#include <functional>

#include <wx/control.h>

class wxTextCtrl;

// The edit box of a command (the page box, the search box): an optional caption, the text field
// and an optional suffix text after it, sized and laid out by the ribbon theme's rules. Enter
// hands the text to its command.
class ActionEdit : public wxControl {
public:
    struct Options {
        int width = 40;  // The field's own width.
        bool alignRight = false;
        bool showSuffix = false;
        bool showCaption = false;
    };
    ActionEdit(wxWindow* parent, wxWindowID id, const Options& options);

    void SetText(const wxString& text);
    wxString GetText() const;
    void SetSuffix(const wxString& suffix);
    const wxString& GetSuffix() const noexcept { return suffix_; }
    // The suffix takes room and shows only while it is switched on.
    void ShowSuffix(bool show);
    bool IsSuffixShown() const noexcept { return options_.showSuffix; }
    // Where the suffix sits in its room (wxALIGN_ flags).
    void SetSuffixAlignment(int alignment);
    void SetCaption(const wxString& caption);
    // The field widens from its own width as far as it takes to show this text whole (the
    // page box, the number of the last page).
    void SetWidestText(const wxString& text);
    wxTextCtrl* GetTextWindow() const noexcept { return text_; }
    // Called with the text when the user presses Enter in the field.
    void OnEnter(std::function<void(const wxString&)> handler) { onEnter_ = std::move(handler); }

    int LabelWidth() const noexcept { return labelWidth_; }

protected:
    wxSize DoGetBestClientSize() const override;

private:
    int SuffixWidth() const;
    // The field and its parent make room for the suffix as it is now.
    void SuffixChanged();
    void Measure();
    void Place();
    void OnPaint(wxPaintEvent& event);

    Options options_;
    wxTextCtrl* text_ = nullptr;
    wxString caption_;
    wxString suffix_;
    wxString widest_;
    wxSize best_;
    int labelWidth_ = 0;
    int suffixAlignment_ = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
    std::function<void(const wxString&)> onEnter_;
};
