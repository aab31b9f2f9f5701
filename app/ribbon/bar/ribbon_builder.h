#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/ribbon/bar/ribbon_controls.h"
#include "app/ribbon/bar/ribbon_layout.h"
#include "app/ribbon/bar/stamps_gallery.h"

class ColorPopupWindow;
class GalleryPopup;
class PDFRibbonBar;
class QuickAccessBar;
class RibbonHost;
class RibbonTheme;
class wxMenu;
class wxRibbonButtonBar;
class wxRibbonPage;
class wxRibbonPanel;
class wxSizer;
class wxToolBar;
class wxWindow;

// The process-wide builder of the frame's command bars: the ribbon (or, in hidden mode, the one
// toolbar), its quick access row and the user's custom group. It follows the UI language.
// Until a ribbon is built it keeps what the custom group holds, so that the custom tab editor
// and its stored list work on their own.
class RibbonBuilder {
public:
    static constexpr uint32_t kCustomTab = 2590;
    static constexpr uint32_t kCustomGroup = 2594;
    static constexpr uint32_t kApplicationButton = 2301;

    static RibbonBuilder& Instance();

    // Builds the ribbon on the frame; null when it could not be made.
    PDFRibbonBar* BuildRibbon(RibbonHost& host);
    // Builds the hidden-mode toolbar.
    wxToolBar* BuildHostedToolbar(RibbonHost& host);
    // The frame's command bars are gone.
    void Forget();
    // The same for the host's going: the bars of a frame built since stay.
    void Forget(const RibbonHost& host);

    // The ribbon bar; none until it is built (and none in hidden mode).
    PDFRibbonBar* GetRibbon() const noexcept { return ribbon_; }
    wxToolBar* GetToolbar() const noexcept { return toolbar_; }
    RibbonTheme* GetTheme() const noexcept { return theme_; }
    // The tab at the index, clamped to the tabs there are.
    void SelectTab(int index);
    void RebuildQuickAccess();
    // How many times the quick access row was built again; what the tests count.
    int GetQuickAccessRebuilds() const noexcept { return quickAccessRebuilds_; }
    // The quick access commands where they are (in the tab row or the row below the ribbon).
    QuickAccessBar* GetQuickAccess() const;
    // Moves the quick access commands below the ribbon or back into its tab row.
    void PlaceQuickAccess(bool below);
    void SetMinimized(bool minimized);

    // The commands of the custom group, in order.
    std::vector<uint32_t> GetCustomCommands() const;
    // The custom group from a list: commands the registry does not know are left out, a
    // command on the ribbon comes as a copy of its control; an empty list removes the group.
    void RebuildCustomGroup(const std::vector<uint32_t>& commands);
    bool HasCustomGroup() const;

    // The texts and fonts in the UI language.
    void OnLanguageChanged();

    // The id of a command's item in the application menu (its command numbers are beyond the
    // toolkit's menu ids); RunMenuCommand takes either.
    static int ApplicationMenuItemId(uint32_t command);
    // The application button's menu.
    std::unique_ptr<wxMenu> CreateApplicationMenu() const;
    // The menu of a split or drop-down button (its popup's commands).
    std::unique_ptr<wxMenu> CreatePopupMenu(const RibbonControl& control) const;
    // Runs a command chosen from one of these menus.
    void RunMenuCommand(uint32_t command);
    // The context menu of the stamps gallery over the entry at the index (-1: none): "Delete"
    // for a user's stamp, nothing for a built-in one, a button or a label.
    std::unique_ptr<wxMenu> CreateStampsContextMenu(int index) const;
    // The id of the stamps gallery's entry last right-clicked, -1 for none.
    int32_t GetStampsContextItemId() const;
    // Shows a context menu and answers the command chosen (wxID_NONE for none): the toolkit's
    // pop-up menu unless a test puts another in place (null restores it).
    using MenuChooser = std::function<int(wxWindow& owner, wxMenu& menu)>;
    static void SetMenuChooser(MenuChooser chooser);
    // Opens the gallery of the control (2601, 2604, 2417) under it; null for another control.
    GalleryPopup* OpenGallery(uint32_t command, wxWindow* under);
    GalleryPopup* GetOpenGallery() const noexcept { return gallery_; }
    // New stamp previews: the stamps gallery draws again.
    void RedrawStampsGallery();
    // Runs a control's command as a click would (an edit's command gets the edit's text).
    void Click(RibbonControl& control);
    void DropDown(RibbonControl& control, wxWindow* under);

    // Every bound control of the bars, for lookups by command.
    std::vector<RibbonControl*> FindControls(uint32_t id) const;
    // The drop-down of a colour button; null for another control.
    ColorPopupWindow* GetColorPopup(const RibbonControl& control) const;

private:
    RibbonBuilder() = default;
    void BuildTab(const RibbonLayout::Tab& tab);
    wxRibbonPanel* BuildGroup(wxRibbonPage* page, const RibbonLayout::Group& group);
    void AddControl(wxRibbonPanel* panel, const RibbonLayout::Control& control,
                    std::shared_ptr<ButtonBarControl::Bar>& bar);
    void AddColorPopup(PopupButtonControl& button,
                       std::vector<std::unique_ptr<RibbonControl>>& controls);
    void ApplyTexts(RibbonControl& control, bool keepCaption = false) const;
    void FillCustomGroup(wxRibbonPanel* group, const std::vector<uint32_t>& commands);
    void Relayout();

    RibbonHost* host_ = nullptr;
    std::unique_ptr<StampsGallery> stampsGallery_;
    PDFRibbonBar* ribbon_ = nullptr;
    RibbonTheme* theme_ = nullptr;  // Owned by the ribbon.
    wxToolBar* toolbar_ = nullptr;
    QuickAccessBar* quickRow_ = nullptr;  // Below the ribbon, when moved there.
    GalleryPopup* gallery_ = nullptr;
    std::map<const PopupButtonControl*, ColorPopupWindow*> colorPopups_;
    std::vector<std::unique_ptr<RibbonControl>> toolbarControls_;
    std::vector<uint32_t> customCommands_;
    int quickAccessRebuilds_ = 0;
};
