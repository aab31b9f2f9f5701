#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/font.h>

#include "app/shell/status_bar/status_bar.h"

class ActionControl;
class CommandImages;
class RibbonControl;
class StatusBarPageEdit;
class StatusButtonPane;
class StatusEditPane;
class StatusLabelPane;
class StatusMenuButtonPane;
class StatusZoomSliderPane;
class wxFrame;

// The owner of the main frame's status bar: quick find on the left, the page navigation kept
// in the middle, the page fit, layout and zoom controls on the right, every command pane bound
// to its action. It follows the UI language and re-centres the navigation on every resize.
class StatusBarCreator {
public:
    static constexpr int kControlId = 59393;

    virtual ~StatusBarCreator();

    // Makes the bar as the frame's status bar, shown or hidden, with its panes; their pictures
    // come from the images (the frame's).
    void Create(wxFrame* frame, bool visible, CommandImages* images = nullptr);
    // Widens the spacer before the page navigation so that it stands in the bar's middle.
    void CenterPageNavigation();
    // The panes' and menus' texts and the UI font in the current UI language.
    void UpdateTexts();
    // Hides a shown bar, shows a hidden one.
    void ToggleStatusBar();

    StatusBar* GetStatusBar() const noexcept { return bar_; }
    // How many times the texts were set, for those who check that a language change reached the
    // bar.
    uint32_t GetTextRevision() const noexcept { return textRevision_; }

    // The widths of the navigation panes (1935, 1936, 1939, 2312, 2313, 2314) and of the find
    // panes (1905 and both 1931).
    unsigned GetNavigationWidth() const;
    int GetFindWidth() const;

    // The building blocks; each null when there is no bar.
    StatusButtonPane* AddButton(uint32_t id, int width, ActionControl* linked, long style);
    StatusMenuButtonPane* AddMenuButton(uint32_t id);
    StatusZoomSliderPane* AddZoomSlider(uint32_t id);
    // A text pane at the end; null when a pane of the id exists.
    StatusBar::Pane* AddTextPane(uint32_t id, int width, const wxString& text, long style);
    StatusBar::Pane* AddPane(uint32_t id, int width, long style);
    StatusEditPane* AddEdit(uint32_t id, int width, long paneStyle, long editStyle);

    // The panes the tests look at.
    StatusEditPane* GetFindEdit() const noexcept { return findEdit_; }
    StatusBarPageEdit* GetPageEdit() const noexcept { return pageEdit_; }
    StatusLabelPane* GetPageLabel() const noexcept { return pageLabel_; }
    StatusZoomSliderPane* GetZoomSlider() const noexcept { return slider_; }
    StatusMenuButtonPane* GetMenuButton(uint32_t id) const;

private:
    void UpdateFont();

    wxFrame* frame_ = nullptr;
    StatusBar* bar_ = nullptr;  // Owned by the frame.
    CommandImages* images_ = nullptr;
    // The edits and the page label, which the creator owns.
    std::vector<std::unique_ptr<ActionControl>> owned_;
    // The menu buttons, whose labels and items follow the UI language.
    std::vector<StatusMenuButtonPane*> menus_;
    StatusEditPane* findEdit_ = nullptr;
    StatusBarPageEdit* pageEdit_ = nullptr;
    StatusLabelPane* pageLabel_ = nullptr;
    StatusZoomSliderPane* slider_ = nullptr;
    wxFont font_;
    uint32_t textRevision_ = 0;
};
