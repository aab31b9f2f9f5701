/*
 * Builds a frame's command bars from the RibbonLayout tables: the ribbon with its tabs and groups,
 * the quick access row, the drop-down galleries and menus, and the toolbar of the hidden mode.
 * Controls are tied to actions looked up by number in the ActionRegistry, so a click goes from the
 * toolkit event to the bound control and on to its action, or to the host for gallery choices. The
 * one builder serves one host at a time; building for another host first drops what it holds of
 * the old one. BuildRibbon or BuildHostedToolbar has to run before the methods that change the
 * bars have an effect. After a change of size or content, Relayout measures the quick access row,
 * realizes the ribbon and tells the host.
 */
#include "app/ribbon/bar/ribbon_builder.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/gallery.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/action_edit.h"
#include "app/ribbon/bar/color_popup_button.h"
#include "app/ribbon/bar/color_popup_window.h"
#include "app/ribbon/bar/color_selector.h"
#include "app/ribbon/bar/combo_controls.h"
#include "app/ribbon/bar/control_texts.h"
#include "app/ribbon/bar/edit_control.h"
#include "app/ribbon/bar/gallery_combo_box.h"
#include "app/ribbon/bar/gallery_items.h"
#include "app/ribbon/bar/gallery_popup.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/quick_access_bar.h"
#include "app/ribbon/bar/ribbon_host.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/ribbon/bar/stamps_gallery.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/ribbon/bar/tab_group_controls.h"
#include "app/shell/ui_images/command_images.h"
#include "common/localization/language.h"
#include "common/localization/localization.h"
#include "engine/fonts/font_family_handle.h"

namespace {

using RibbonLayout::Kind;

// Gives null for a number without a slot in the registry. Callers pass the null on to the control
// they build, or test it first as the application menu does.
std::shared_ptr<Action> ActionOf(uint32_t id) {
    ActionSlot* slot = ActionRegistry::Instance().Find(id);
    return slot != nullptr ? slot->action : nullptr;
}

// The page box is control 2315 of action 2314.
uint32_t ActionIdOf(const RibbonLayout::Control& control) {
    // The box and its button share one action though their numbers differ: Edit 2315 gives 2314,
    // while Edit 1931 or a button 2315 keeps its own number.
    return control.kind == Kind::Edit && control.id == 2315 ? 2314 : control.id;
}

// The edit a button passes to its command: the page box for 2314, the search box for the
// search commands.
uint32_t EditOfButton(uint32_t id) {
    // Zero stands for a button without an edit. AddControl and BuildHostedToolbar test for it
    // before they search for the edit to link.
    if (id == 2314)
        return 2315;
    if (id == 2677 || id == 2678)
        return 1931;
    return 0;
}

// A gallery of 0 means that the command has none; DropDown and OpenGallery decide by that field,
// not by the size.
struct GallerySpec {
    uint32_t gallery;
    wxSize size;
};

// The galleries that drop down under their buttons, with their sizes.
GallerySpec GalleryOf(uint32_t command) {
    switch (command) {
        case 2601:
            return {2603, wxSize(270, 280)};
        case 2604:
            return {2606, wxSize(260, 220)};
        case 2417:
            return {2416, wxSize(412, 224)};
        default:
            return {0, wxSize()};
    }
}

// The result points into the host's galleries and is not a copy. It is null for an unknown number
// and also while the host has no stamps, so a caller has to test it even for gallery 2416.
const GalleryItems* ItemsOf(FrameGalleries& galleries, uint32_t gallery) {
    switch (gallery) {
        case 2603:
            return &galleries.pageSizes;
        case 2606:
            return &galleries.pageMargins;
        case 2416:
            return galleries.stamps ? &galleries.stamps->Items() : nullptr;
        case 2397:
            return &galleries.fontSizes;
        case 2398:
            return &galleries.fontFaces;
        default:
            return nullptr;
    }
}

}  // namespace

// A local static, made at the first call and shared from then on. Its custom command list
// therefore outlives a single frame.
RibbonBuilder& RibbonBuilder::Instance() {
    static RibbonBuilder builder;
    return builder;
}

void RibbonBuilder::Forget(const RibbonHost& host) {
    // A host that is no longer the current one is ignored, so a frame that goes away late cannot
    // wipe the state of the frame that took its place.
    if (host_ == &host)
        Forget();
}

void RibbonBuilder::Forget() {
    // The gallery popup is the one window destroyed here. The pointer is cleared at once, so a
    // destroy event that arrives later no longer matches it.
    if (gallery_ != nullptr)
        gallery_->Destroy();
    gallery_ = nullptr;
    // Only the map goes; the popup windows were made as children of the ribbon. Its keys are
    // addresses of the ribbon's controls and would dangle once those are deleted.
    colorPopups_.clear();
    // This deletes the toolbar's controls. The toolbar's click handler then finds no match in the
    // empty list and does not reach toolbar_, which becomes null below.
    toolbarControls_.clear();
    // The user's commands are read off the ribbon's controls, so this has to come before ribbon_
    // is cleared. The next BuildRibbon puts the saved list back into its Custom tab.
    if (ribbon_ != nullptr)
        customCommands_ = GetCustomCommands();
    // These are borrowed pointers. The bars are children of the frame and go with it, so nothing
    // is deleted here.
    host_ = nullptr;
    ribbon_ = nullptr;
    theme_ = nullptr;
    toolbar_ = nullptr;
    quickRow_ = nullptr;
}

// The ribbon.

PDFRibbonBar* RibbonBuilder::BuildRibbon(RibbonHost& host) {
    // A closed frame whose deletion is still to come keeps nothing of the new one's bars.
    if (host_ != nullptr && host_ != &host)
        Forget();
    // Set before any tab is built, since AddControl takes its images and galleries from host_
    // without a null test.
    host_ = &host;
    wxFrame* frame = host.GetFrameWindow();
    ribbon_ = new PDFRibbonBar(frame);
    theme_ = new RibbonTheme();
    theme_->SetFaceName(ToWxString(Localization::GetUIFontName()));
    // The ribbon owns its art provider from here on. theme_ stays as a plain pointer, for later
    // font changes and for the gallery popups.
    ribbon_->SetArtProvider(theme_);
    ribbon_->SetName(wxS("The Vorla PDF Ribbon"));

    // The application button and the quick access row share the tab row's left margin.
    auto* quick = new QuickAccessBar(ribbon_, true, host.GetCommandImages());
    // The menu is made anew at each press, so its items show which actions are enabled at that
    // moment. It opens at the row's lower left corner.
    quick->OnAppButton([this, quick] {
        std::unique_ptr<wxMenu> menu = CreateApplicationMenu();
        const int chosen =
            quick->GetPopupMenuSelectionFromUser(*menu, wxPoint(0, quick->GetSize().y));
        if (chosen != wxID_NONE)
            RunMenuCommand(static_cast<uint32_t>(chosen));
    });
    ribbon_->SetQuickAccess(quick);

    for (const RibbonLayout::Tab& tab : RibbonLayout::Tabs())
        BuildTab(tab);
    // The Custom tab: the editor's button, then the user's commands.
    std::vector<uint32_t> stored = customCommands_;
    // Comes after the tabs, because a custom button copies the layout of a control that already
    // stands for its command. With ribbon_ set, the call builds the group and does not merely
    // store the numbers.
    RebuildCustomGroup(stored);

    RebuildQuickAccess();
    // Realizes the bar with its texts: laying the bar out is the larger part of the start.
    OnLanguageChanged();
    ribbon_->SetActivePage(static_cast<size_t>(0));

    // Folding or unfolding the panels changes the bar's height, so the host has to hear of it
    // through Relayout.
    ribbon_->Bind(wxEVT_RIBBONBAR_TOGGLED, [this](wxRibbonBarEvent& event) {
        event.Skip();
        Relayout();
    });
    ribbon_->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        std::unique_ptr<wxMenu> menu = ribbon_->CreateContextMenu();
        const int chosen = ribbon_->GetPopupMenuSelectionFromUser(*menu);
        if (chosen != wxID_NONE)
            RunMenuCommand(static_cast<uint32_t>(chosen));
    });
    // The toolkit reports a right click on a tab as an event of its own. It is passed on as a
    // context menu event, so that the handler above serves both.
    ribbon_->Bind(wxEVT_RIBBONBAR_TAB_RIGHT_UP, [this](wxRibbonBarEvent&) {
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, ribbon_->GetId());
        menu.SetEventObject(ribbon_);
        ribbon_->GetEventHandler()->ProcessEvent(menu);
    });

    host.PlaceCommandBar(ribbon_);
    host.SetupTabWorkspace();
    Relayout();
    return ribbon_;
}

// Does nothing without a ribbon, so callers need not test for one. The margin is set before
// Realize, which lays out the tabs by it, and the host is told last, when the new size is known.
void RibbonBuilder::Relayout() {
    if (ribbon_ == nullptr)
        return;
    if (QuickAccessBar* quick = ribbon_->GetQuickAccess()) {
        const wxSize size = quick->GetBestSize();
        // The row stands at x = 2 and the margin is 4 wider than the row. A row 120 wide ends at
        // 122 and the tabs start at 124, which leaves 2 pixels on either side.
        ribbon_->SetTabCtrlMargins(size.x + 4, 0);
        quick->SetSize(2, 1, size.x, size.y);
        // The row and the pages are children of the same ribbon; raising it keeps a page from
        // covering it.
        quick->Raise();
    }
    ribbon_->Realize();
    if (host_ != nullptr)
        host_->CommandBarResized(ribbon_);
}

void RibbonBuilder::BuildTab(const RibbonLayout::Tab& tab) {
    wxRibbonPage* page = ribbon_->AddActionTab(tab.id);
    for (const RibbonLayout::Group& group : tab.groups)
        BuildGroup(page, group);
}

// Makes the panel first and then its controls in layout order. The order counts, because
// neighbouring buttons share a bar and a button can link only to an edit added before it.
wxRibbonPanel* RibbonBuilder::BuildGroup(wxRibbonPage* page, const RibbonLayout::Group& group) {
    auto* panel =
        new GroupPanel(page, static_cast<wxWindowID>(group.id), wxRIBBON_PANEL_NO_AUTO_MINIMISE);
    ribbon_->AddGroupRecord(panel, group.id);
    // AddControl adds to the panel's sizer without a null test, so the sizer has to be in place
    // before the first control.
    panel->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    // Passed by reference through the calls below, so that a button joins the bar its predecessor
    // started. It begins empty, and the first button makes the first bar.
    std::shared_ptr<ButtonBarControl::Bar> bar;
    for (const RibbonLayout::Control& control : group.controls)
        AddControl(panel, control, bar);
    return panel;
}

// Kinds with a window of their own (edit, font boxes, check box) are finished in the first switch
// and return. What is left becomes a button on a button bar, and popup kinds then add the controls
// of their popup. The group's control list owns everything made here, popup controls included.
void RibbonBuilder::AddControl(wxRibbonPanel* panel, const RibbonLayout::Control& control,
                               std::shared_ptr<ButtonBarControl::Bar>& bar) {
    auto& controls = ribbon_->ControlsOf(panel);
    wxSizer* sizer = panel->GetSizer();
    CommandImages& images = host_->GetCommandImages();
    FrameGalleries& galleries = host_->GetGalleries();
    const std::shared_ptr<Action> action = ActionOf(ActionIdOf(control));

    auto addWindow = [&](wxWindow* window, std::unique_ptr<WindowControl> bound) {
        sizer->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
        // The raw pointer stays valid after the move: the list holds unique pointers, so its
        // growth moves the pointers and not the controls. The event handlers below rely on this.
        WindowControl* raw = bound.get();
        controls.push_back(std::move(bound));
        raw->Create();
        bar.reset();  // The next button starts a bar of its own.
        return raw;
    };

    switch (control.kind) {
        case Kind::Edit: {
            ActionEdit::Options options;
            options.width = 40;
            options.alignRight = true;
            options.showSuffix = true;
            auto* edit = new ActionEdit(panel, static_cast<wxWindowID>(control.id), options);
            addWindow(edit, std::make_unique<EditControl>(control, action, edit));
            return;
        }
        case Kind::FontFace: {
            auto* box = new GalleryComboBox(panel, static_cast<wxWindowID>(control.id),
                                            galleries.fontFaces, 212, 290, 508, wxCB_READONLY);
            addWindow(box, std::make_unique<TextFontSelecter>(control, action, box));
            return;
        }
        case Kind::FontSize: {
            auto* box = new GalleryComboBox(panel, static_cast<wxWindowID>(control.id),
                                            galleries.fontSizes, 60, 62, 272, wxTE_PROCESS_ENTER);
            WindowControl* bound =
                addWindow(box, std::make_unique<ComboControl>(control, action, box));
            // A size typed into the box goes to the command with Enter.
            box->Bind(wxEVT_TEXT_ENTER, [bound](wxCommandEvent&) { bound->OnKitExecute(); });
            return;
        }
        case Kind::CheckBox: {
            auto* box = new wxCheckBox(panel, static_cast<wxWindowID>(control.id), wxString());
            WindowControl* bound =
                addWindow(box, std::make_unique<CheckBoxControl>(control, action, box));
            // The toolkit has already flipped the box when this runs. With an unchecked action,
            // the click checks the box, this line's handler unchecks it again, and only then does
            // the command run and decide the new state.
            box->Bind(wxEVT_CHECKBOX, [bound, box](wxCommandEvent&) {
                // The box shows its action's state, not the click's.
                box->SetValue(bound->IsChecked());
                bound->OnKitExecute();
            });
            return;
        }
        default:
            break;
    }

    // A button of a button bar; a new block starts a new bar.
    if (!bar || control.newBlock) {
        // Reached for the first button of a group, for a button after a window control and for a
        // new block. Button, button, edit, button thus gives two bars, the first with two buttons
        // and the second with one.
        bar = std::make_shared<ButtonBarControl::Bar>();
        bar->window = new KeptToolkitAttributes<wxRibbonButtonBar>(panel, wxID_ANY);
        sizer->Add(bar->window, 0, wxEXPAND | wxALL, 1);
        // The window's handlers hold the bar's record weakly, so they do not keep it alive
        // themselves. Once the record is gone, find gives null and the click is dropped.
        std::weak_ptr<ButtonBarControl::Bar> weak = bar;
        auto find = [weak](int id) -> ButtonBarControl* {
            auto locked = weak.lock();
            if (!locked)
                return nullptr;
            // The event carries the toolkit's number for the button, which is compared with
            // GetKitId and not with the layout's control number.
            for (ButtonBarControl* button : locked->buttons) {
                if (button->GetKitId() == id)
                    return button;
            }
            return nullptr;
        };
        bar->window->Bind(wxEVT_RIBBONBUTTONBAR_CLICKED,
                          [this, find](wxRibbonButtonBarEvent& event) {
                              if (ButtonBarControl* button = find(event.GetId()))
                                  Click(*button);
                          });
        bar->window->Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED,
                          [this, find](wxRibbonButtonBarEvent& event) {
                              if (ButtonBarControl* button = find(event.GetId()))
                                  DropDown(*button, event.GetBar());
                          });
    }
    const wxBitmap large = images.GetOrBlank(control.id, 32, 32);
    const wxBitmap small = images.GetOrBlank(control.id, 16, 16);
    std::unique_ptr<ButtonBarControl> button;
    // A second, typed pointer to the object that button owns. It stays null for plain buttons,
    // which ends the method once the button is created.
    PopupButtonControl* popup = nullptr;
    switch (control.kind) {
        case Kind::SplitPopup: {
            auto split = std::make_unique<SplitPopupControl>(control, action, bar, large, small);
            popup = split.get();
            button = std::move(split);
            break;
        }
        case Kind::ColourPopup: {
            auto colour = std::make_unique<ColorPopupButton>(control, action, bar, large, small);
            popup = colour.get();
            button = std::move(colour);
            break;
        }
        case Kind::Popup:
        case Kind::Gallery: {
            auto plain = std::make_unique<PopupButtonControl>(control, action, bar, large, small);
            popup = plain.get();
            button = std::move(plain);
            break;
        }
        default:
            button = std::make_unique<ButtonBarControl>(control, action, bar, large, small);
            break;
    }
    // A button that passes on an edit's text is linked to the edit, which stands before it.
    if (const uint32_t edit = EditOfButton(control.id); edit != 0) {
        // The list holds what was added to this panel so far, so an edit in another group or
        // further on is not found and the button stays unlinked. The cast passes over a control of
        // the same number that is no edit.
        for (const auto& candidate : controls) {
            if (candidate->Id() == edit && dynamic_cast<EditControl*>(candidate.get()) != nullptr)
                button->SetLinkedControl(candidate.get());
        }
    }
    ButtonBarControl* raw = button.get();
    controls.push_back(std::move(button));
    // The texts go in before Create, so the button already has its caption and tooltip when it is
    // made.
    ApplyTexts(*raw);
    raw->Create();
    if (popup == nullptr)
        return;

    // The two items of a colour popup have fixed roles and live in a window, so they do not go
    // through the menu item loop below.
    if (control.kind == Kind::ColourPopup) {
        AddColorPopup(*popup, controls);
        return;
    }
    // The controls of its popup belong to the group too.
    for (uint32_t item : control.items) {
        // The gallery is listed among its button's items but is opened by OpenGallery, so it gets
        // no control. For 2601 the item 2603 is skipped, while 2602 becomes a control.
        if (GalleryOf(control.id).gallery == item)
            continue;
        std::unique_ptr<RibbonControl> popupControl;
        const RibbonLayout::Control layout{item, Kind::Button};
        if (control.id == 2430) {
            // Each language's button carries its name's text id.
            const uint32_t value = item;
            // These buttons share action 2430 and differ in their value. The item's number serves
            // both as the value and as the control's number, by which RunMenuCommand finds the
            // button again.
            popupControl = std::make_unique<ValueButton<unsigned int>>(
                value, RibbonLayout::Control{item, Kind::ValueButton}, ActionOf(2430));
        } else if (control.id == 2548) {
            // The image resolutions are a choice of one.
            popupControl = std::make_unique<RadioBarControl>(layout, ActionOf(item));
        } else {
            popupControl = std::make_unique<ButtonBarControl>(layout, ActionOf(item));
        }
        // The mark sets popup controls apart from the buttons in the same list: RunMenuCommand
        // runs them as a choice, GetCustomCommands leaves them out and FillCustomGroup does not
        // copy them.
        popupControl->inPopup = true;
        ApplyTexts(*popupControl);
        // The cast is unchecked, so whatever the branches above create has to derive from
        // ButtonBarControl. A new kind of popup control must keep to that.
        static_cast<ButtonBarControl*>(popupControl.get())->Create();
        // The popup gets a plain pointer and the group's list the ownership, so the pointer is
        // taken before the move.
        popup->AddControl(popupControl.get());
        controls.push_back(std::move(popupControl));
    }
}

// Item 0 is the command of the button for other colours and item 1 the colour selector. Both
// become controls of the group, so they are found by number and get new texts like the rest.
void RibbonBuilder::AddColorPopup(PopupButtonControl& button,
                                  std::vector<std::unique_ptr<RibbonControl>>& controls) {
    const std::vector<uint32_t>& items = button.Layout().items;
    // Without both items no window is recorded for the button, and DropDown goes on to the
    // button's menu instead.
    if (items.size() < 2)
        return;
    auto* window = new ColorPopupWindow(ribbon_);
    // The key is the control's address, which stays the same when the list that owns the control
    // grows.
    colorPopups_[&button] = window;
    window->OtherButton()->SetLabel(
        ToWxString(WithoutMnemonics(Localization::LoadTextCaption(items[0]))));
    auto selector = std::make_unique<ColorSelectorControl>(RibbonLayout::Control{items[1]},
                                                           ActionOf(items[1]), window->Selector());
    selector->inPopup = true;
    ApplyTexts(*selector);
    selector->Create();
    // Only the selector is handed to the button. The other control is reached through the window's
    // onOther callback, set at the end.
    button.AddControl(selector.get());
    controls.push_back(std::move(selector));
    // "Other…" is a command of its own: it offers the colour dialog on its action's colour.
    auto other =
        std::make_unique<ColorDialogButton>(RibbonLayout::Control{items[0]}, ActionOf(items[0]));
    other->inPopup = true;
    ApplyTexts(*other);
    other->Create();
    // Taken before the move, for the callback below. It is valid as long as the group keeps its
    // controls.
    ColorDialogButton* bound = other.get();
    controls.push_back(std::move(other));
    window->onOther = [bound] { bound->Execute(); };
}

void RibbonBuilder::Click(RibbonControl& control) {
    control.OnKitExecute();
}

// Tries a gallery first, then a colour window, then a menu; the first that fits the control ends
// the search.
void RibbonBuilder::DropDown(RibbonControl& control, wxWindow* under) {
    // A gallery command ends here even when its gallery cannot be opened, for instance without
    // stamps, so no menu appears in its place.
    if (GalleryOf(control.Id()).gallery != 0) {
        if (GalleryPopup* popup = OpenGallery(control.Id(), under))
            popup->Popup();
        return;
    }
    auto* popup = dynamic_cast<PopupButtonControl*>(&control);
    if (popup == nullptr)
        return;
    if (const auto found = colorPopups_.find(popup); found != colorPopups_.end()) {
        found->second->DropDownUnder(under);
        return;
    }
    std::unique_ptr<wxMenu> menu = popup->CreateMenu();
    // An empty menu is not shown, and without a window there is nothing to open it from.
    if (menu->GetMenuItemCount() == 0 || under == nullptr)
        return;
    // The chosen number goes back to the popup that made the menu, not to RunMenuCommand, because
    // its meaning is the popup's own.
    const int chosen = under->GetPopupMenuSelectionFromUser(*menu);
    if (chosen != wxID_NONE)
        popup->RunMenuEntry(chosen);
}

ColorPopupWindow* RibbonBuilder::GetColorPopup(const RibbonControl& control) const {
    // Walks the map comparing addresses, since the caller has a general RibbonControl while the
    // keys are popup buttons. A control of another kind simply matches none and gives null.
    for (const auto& [button, window] : colorPopups_) {
        if (button == &control)
            return window;
    }
    return nullptr;
}

namespace {

// One hook for the whole process, empty until SetMenuChooser fills it. It sits in a function so
// that it is constructed before its first use.
RibbonBuilder::MenuChooser& MenuChooserHook() {
    static RibbonBuilder::MenuChooser chooser;
    return chooser;
}

// The stamps gallery's context menu goes through here. With a chooser set, no menu is shown and
// its answer counts as the user's choice; the result is a command number or wxID_NONE.
int ChooseFromMenu(wxWindow& owner, wxMenu& menu) {
    if (const RibbonBuilder::MenuChooser& chooser = MenuChooserHook())
        return chooser(owner, menu);
    return owner.GetPopupMenuSelectionFromUser(menu);
}

}  // namespace

// Makes the popup and places it but does not show it; DropDown does that. The result is borrowed
// and becomes invalid when the popup closes for good or another gallery opens. Null means no
// gallery for the command, no bars or no items.
GalleryPopup* RibbonBuilder::OpenGallery(uint32_t command, wxWindow* under) {
    const GallerySpec spec = GalleryOf(command);
    if (spec.gallery == 0 || host_ == nullptr || ribbon_ == nullptr)
        return nullptr;
    FrameGalleries& galleries = host_->GetGalleries();
    const GalleryItems* items = ItemsOf(galleries, spec.gallery);
    if (items == nullptr)
        return nullptr;
    // At most one gallery is kept, so the former one goes before the new one is made.
    if (gallery_ != nullptr)
        gallery_->Destroy();
    // The setup command after the gallery (2602, 2605); the stamps gallery has none.
    uint32_t setup = 0;
    // Searches the layout tables and not the live controls, so a button copied to the Custom tab
    // gives the same answer. With items {2603, 2602} for command 2601, setup becomes 2602; without
    // a match it stays 0.
    for (const RibbonLayout::Tab& tab : RibbonLayout::Tabs()) {
        for (const RibbonLayout::Group& group : tab.groups) {
            for (const RibbonLayout::Control& control : group.controls) {
                if (control.id == command && control.items.size() > 1 && spec.gallery != 2416)
                    setup = control.items[1];
            }
        }
    }
    gallery_ = new GalleryPopup(ribbon_, spec.gallery, *items, spec.size, theme_, setup,
                                ToWxString(WithoutMnemonics(Localization::LoadTextCaption(setup))));
    const uint32_t gallery = spec.gallery;
    // host_ is read when the user chooses, not when the popup is made, since Forget may have run
    // in between.
    gallery_->onChoose = [this, gallery](size_t index) {
        if (host_ != nullptr)
            host_->OnGalleryExecute(gallery, index);
    };
    gallery_->onCommand = [setup] { ActionRegistry::Instance().ExecuteAction(setup); };
    if (gallery == 2416) {
        // Made once and kept for later openings, so the stamp last right-clicked can still be
        // asked for after the popup has closed.
        if (!stampsGallery_)
            stampsGallery_ = std::make_unique<StampsGallery>(ActionOf(2417));
        gallery_->onContextMenu = [this](int index) {
            if (host_ == nullptr)
                return;
            const FrameGalleries& frameGalleries = host_->GetGalleries();
            if (!frameGalleries.stamps)
                return;
            // Notes the stamp under the pointer before the menu opens, even when the menu turns
            // out empty, as it does for a stamp that is not the user's own.
            stampsGallery_->OnRButtonUp(StampsGallery::IdAt(frameGalleries.stamps->Items(), index));
            std::unique_ptr<wxMenu> menu = CreateStampsContextMenu(index);
            if (menu->GetMenuItemCount() == 0)
                return;
            // host_ is tested a second time because events are handled while the menu is open, and
            // Forget may have cleared it meanwhile.
            if (ChooseFromMenu(*gallery_, *menu) == 2637 && host_ != nullptr)
                host_->OnRibbonCommand(2637, static_cast<size_t>(index));
        };
    }
    // The popup opens at the lower left corner of the window it belongs to: one 60 high at screen
    // position (100, 200) gives (100, 260). The size of zero adds no further offset.
    if (under != nullptr) {
        const wxPoint origin = under->ClientToScreen(wxPoint(0, under->GetSize().y));
        gallery_->Position(origin, wxSize(0, 0));
    }
    gallery_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows travel up to this handler, and a replaced popup may send
        // its own after the new one is stored. Only the event of the current popup may clear the
        // pointer.
        if (event.GetWindow() == gallery_)
            gallery_ = nullptr;
    });
    return gallery_;
}

// Has an effect only while the stamps gallery is the open one; another gallery, or none, is left
// alone.
void RibbonBuilder::RedrawStampsGallery() {
    if (gallery_ != nullptr && gallery_->GalleryId() == 2416 && host_ != nullptr) {
        FrameGalleries& galleries = host_->GetGalleries();
        // The items draw their previews anew, the user's stamps as their files load.
        if (galleries.stamps)
            gallery_->Reload(galleries.stamps->Items());
    }
}

// Does not return null: a missing host, missing stamps or a stamp that is not the user's own gives
// an empty menu. Callers test the item count.
std::unique_ptr<wxMenu> RibbonBuilder::CreateStampsContextMenu(int index) const {
    auto menu = std::make_unique<wxMenu>();
    if (host_ == nullptr)
        return menu;
    const FrameGalleries& galleries = host_->GetGalleries();
    if (galleries.stamps &&
        galleries.stamps->IsUserStamp(StampsGallery::IdAt(galleries.stamps->Items(), index)))
        menu->Append(2637, ToWxString(Localization::LoadText(2637)));
    return menu;
}

void RibbonBuilder::SetMenuChooser(MenuChooser chooser) {
    MenuChooserHook() = std::move(chooser);
}

// Gives -1 until the stamps gallery has been opened for the first time.
int32_t RibbonBuilder::GetStampsContextItemId() const {
    return stampsGallery_ ? stampsGallery_->GetContextItemId() : -1;
}

// A control without a popup gives an empty menu, so the result can be used without a null test.
std::unique_ptr<wxMenu> RibbonBuilder::CreatePopupMenu(const RibbonControl& control) const {
    if (const auto* popup = dynamic_cast<const PopupButtonControl*>(&control))
        return popup->CreateMenu();
    return std::make_unique<wxMenu>();
}

namespace {

// The application menu's commands; their numbers lie beyond the toolkit's menu item ids, so the
// menu's items carry their index after a base of their own.
constexpr uint32_t kApplicationMenu[] = {57600, 2451,  57601, 57602, 57603,
                                         57604, 57612, 57607, 57665};
// An item's id is this base plus its command's index: 57601 at index 2 becomes 20002, and
// RunMenuCommand turns 20002 back into 57601. The nine entries take 20000 to 20008, which no
// command number passed to RunMenuCommand may use.
constexpr int kApplicationMenuBase = 20000;

}  // namespace

// Gives wxID_NONE for a command missing from the table, so a command added to the application menu
// has to be entered there too, or its choice reads as a dismissed menu.
int RibbonBuilder::ApplicationMenuItemId(uint32_t command) {
    for (size_t i = 0; i < std::size(kApplicationMenu); ++i) {
        if (kApplicationMenu[i] == command)
            return kApplicationMenuBase + static_cast<int>(i);
    }
    return wxID_NONE;
}

std::unique_ptr<wxMenu> RibbonBuilder::CreateApplicationMenu() const {
    auto menu = std::make_unique<wxMenu>();
    auto add = [](wxMenu& into, uint32_t id) {
        wxMenuItem* item =
            into.Append(ApplicationMenuItemId(id),
                        ToWxString(WithoutMnemonics(Localization::LoadTextCaption(id))));
        // The state is read once, while the menu is made. An item whose command has no action
        // stays enabled.
        if (std::shared_ptr<Action> action = ActionOf(id))
            item->Enable(action->IsEnabled());
    };
    // The submenu is made with new because the menu that takes it in AppendSubMenu owns and
    // deletes it.
    auto* create = new wxMenu();
    add(*create, 57600);
    add(*create, 2451);
    menu->AppendSubMenu(create, ToWxString(WithoutMnemonics(Localization::LoadTextCaption(2452))));
    add(*menu, 57601);
    add(*menu, 57602);
    menu->AppendSeparator();
    add(*menu, 57603);
    add(*menu, 57604);
    menu->AppendSeparator();
    add(*menu, 57612);
    menu->AppendSeparator();
    add(*menu, 57607);
    menu->AppendSeparator();
    // Exit is the frame's own.
    menu->Append(ApplicationMenuItemId(57665),
                 ToWxString(WithoutMnemonics(Localization::LoadTextCaption(57665))));
    return menu;
}

// Takes both the application menu's own item ids and plain command numbers, such as those of the
// ribbon's context menu. Commands that concern the bars or the frame are carried out here, and the
// rest go to a popup control or the registry.
void RibbonBuilder::RunMenuCommand(uint32_t command) {
    const uint32_t base = kApplicationMenuBase;
    // Only ids in the application menu's range are translated; other numbers pass through
    // unchanged. The upper bound keeps the index within the table.
    if (command >= base && command < base + std::size(kApplicationMenu))
        command = kApplicationMenu[command - base];
    switch (command) {
        case 57665:
            if (host_ != nullptr)
                host_->GetFrameWindow()->Close();
            return;
        case 9608:
            PlaceQuickAccess(true);
            return;
        case 9610:
            PlaceQuickAccess(false);
            return;
        case 9612:
            // Works as a toggle: shown panels ask for the minimized state and hidden ones for the
            // full bar.
            if (ribbon_ != nullptr)
                SetMinimized(ribbon_->ArePanelsShown());
            return;
        default:
            break;
    }
    // A control of a popup runs as the user's choice of it (a value button with its value).
    for (RibbonControl* control : FindControls(command)) {
        // FindControls also returns the buttons on the bars, which are passed over here. The first
        // popup control runs and ends the search, so a command standing in several popups is
        // carried out once.
        if (control->inPopup) {
            control->OnKitExecute();
            return;
        }
    }
    ActionRegistry::Instance().ExecuteAction(command);
}

void RibbonBuilder::SetMinimized(bool minimized) {
    // Minimized means that the panels are hidden, hence the negation. A request for the state the
    // bar already has returns without a new layout.
    if (ribbon_ == nullptr || minimized == !ribbon_->ArePanelsShown())
        return;
    ribbon_->ShowPanels(!minimized);
    Relayout();
}

void RibbonBuilder::SelectTab(int index) {
    if (ribbon_ == nullptr || ribbon_->GetTabCount() == 0)
        return;
    const int last = static_cast<int>(ribbon_->GetTabCount()) - 1;
    // With five tabs, index 9 selects tab 4 and index -1 tab 0. The test for no tabs above
    // matters, since clamp needs an upper bound not below the lower one.
    const int tab = std::clamp(index, 0, last);
    // Choosing the tab that is already active sends no event, so its handlers do not run again.
    if (ribbon_->GetActivePage() == tab)
        return;
    ribbon_->SetActivePage(static_cast<size_t>(tab));
    // The toolkit tells only of the user's changes; a change from here switches the mode too.
    wxRibbonBarEvent event(wxEVT_RIBBONBAR_PAGE_CHANGED, ribbon_->GetId(), ribbon_->GetPage(tab));
    event.SetEventObject(ribbon_);
    ribbon_->GetEventHandler()->ProcessEvent(event);
}

QuickAccessBar* RibbonBuilder::GetQuickAccess() const {
    if (ribbon_ == nullptr)
        return nullptr;
    // The separate row has precedence while it exists, so callers reach the bar that carries the
    // commands without knowing where it stands.
    return quickRow_ != nullptr ? quickRow_ : ribbon_->GetQuickAccess();
}

void RibbonBuilder::RebuildQuickAccess() {
    // Counts the calls, including those that find no bar to fill.
    ++quickAccessRebuilds_;
    if (QuickAccessBar* quick = GetQuickAccess()) {
        // New commands mean new controls, which have no texts yet; hence the loop, and then the
        // layout for the changed width.
        quick->SetCommands(RibbonLayout::QuickAccess());
        for (const auto& control : quick->Controls())
            ApplyTexts(*control);
        Relayout();
    }
}

void RibbonBuilder::PlaceQuickAccess(bool below) {
    // Whether the separate row exists is the state itself, so a request for the current place
    // changes nothing.
    if (ribbon_ == nullptr || host_ == nullptr || below == (quickRow_ != nullptr))
        return;
    QuickAccessBar* inTabRow = ribbon_->GetQuickAccess();
    if (below) {
        quickRow_ = new QuickAccessBar(host_->GetFrameWindow(), false, host_->GetCommandImages());
        // The bar in the tab row is emptied but not removed, because it also carries the
        // application button.
        inTabRow->SetCommands({});
        host_->PlaceCommandBar(quickRow_);
    } else {
        // The host is told to let go of the row before the row is destroyed. quickRow_ is cleared
        // before the rebuild below, so that the commands go back to the bar in the tab row.
        host_->PlaceCommandBar(nullptr);
        quickRow_->Destroy();
        quickRow_ = nullptr;
    }
    ribbon_->SetQuickAccessBelow(below);
    RebuildQuickAccess();
    Relayout();
}

// The custom group.

std::vector<uint32_t> RibbonBuilder::GetCustomCommands() const {
    // The stored list counts only while there is no ribbon. With one, the group's controls are the
    // source, and a missing group means no commands.
    if (ribbon_ == nullptr)
        return customCommands_;
    std::vector<uint32_t> commands;
    wxRibbonPanel* group = ribbon_->FindGroup(ribbon_->FindTab(kCustomTab), kCustomGroup);
    if (group == nullptr)
        return commands;
    for (const auto& control : ribbon_->ControlsOf(group)) {
        // Popup controls share the list with their button. Counting them would turn each into a
        // button of its own at the next rebuild.
        if (!control->inPopup)
            commands.push_back(control->Id());
    }
    return commands;
}

// The group exists only while it has commands, so its presence answers the question; without a
// ribbon the stored list does.
bool RibbonBuilder::HasCustomGroup() const {
    if (ribbon_ == nullptr)
        return !customCommands_.empty();
    return ribbon_->FindGroup(ribbon_->FindTab(kCustomTab), kCustomGroup) != nullptr;
}

void RibbonBuilder::RebuildCustomGroup(const std::vector<uint32_t>& commands) {
    std::vector<uint32_t> known;
    // Numbers without a slot in the registry are dropped. The order and any duplicates stay as
    // given.
    for (uint32_t id : commands) {
        if (ActionRegistry::Instance().Find(id) != nullptr)
            known.push_back(id);
    }
    // Before a ribbon exists the list is only kept, and BuildRibbon builds the group from it.
    if (ribbon_ == nullptr) {
        customCommands_ = known;
        return;
    }
    wxRibbonPage* tab = ribbon_->FindTab(kCustomTab);
    if (tab == nullptr)
        return;
    wxRibbonPanel* group = ribbon_->FindGroup(tab, kCustomGroup);
    if (group != nullptr)
        ribbon_->RemoveGroup(group);
    // The old group is already gone here, so an empty list leaves the tab without one, which
    // HasCustomGroup then reports.
    if (!known.empty()) {
        // The group is made without controls, because FillCustomGroup has to work out each
        // control's layout from its action.
        group = BuildGroup(tab, RibbonLayout::Group{kCustomGroup, {}});
        FillCustomGroup(group, known);
    }
    tab->Realize();
    ribbon_->Realize();
    Relayout();
}

// The bar is shared over the loop as in BuildGroup, so neighbouring buttons stand together.
void RibbonBuilder::FillCustomGroup(wxRibbonPanel* group, const std::vector<uint32_t>& commands) {
    std::shared_ptr<ButtonBarControl::Bar> bar;
    for (uint32_t id : commands) {
        const std::shared_ptr<Action> action = ActionOf(id);
        // A command that stands on the ribbon comes as a copy of its control with its popup.
        RibbonLayout::Control copy{id};
        if (action != nullptr) {
            // A control inside a popup is not copied; the command then gets a control with nothing
            // but its number set.
            if (auto* first = dynamic_cast<RibbonControl*>(action->GetFirstCommandBarControl());
                first != nullptr && !first->inPopup)
                copy = first->Layout();
        }
        // The copy may come from the start of a block on its own tab. Clearing the mark keeps it
        // in the current bar, and the original layout is not touched.
        copy.newBlock = false;
        AddControl(group, copy, bar);
    }
}

// Texts.

void RibbonBuilder::ApplyTexts(RibbonControl& control, bool keepCaption) const {
    // One text holds caption, tooltip and description. Only the control's fields are set here; a
    // caller whose toolkit window or button already exists has to pass them on, as
    // OnLanguageChanged does.
    const ControlTexts texts = SplitControlText(Localization::LoadText(control.Id()));
    if (!keepCaption)
        control.caption = ToWxString(WithoutMnemonics(texts.caption));
    control.tooltip = ToWxString(WithoutMnemonics(texts.tooltip));
    control.description = ToWxString(texts.description);
}

// Serves as the last step of BuildRibbon too, where it gives tabs and groups their first labels.
// It ends in a relayout because new texts change the widths.
void RibbonBuilder::OnLanguageChanged() {
    const wxString face = ToWxString(Localization::GetUIFontName());
    if (ribbon_ != nullptr) {
        if (theme_ != nullptr)
            theme_->SetFaceName(face);
        for (size_t t = 0; t < ribbon_->GetTabCount(); ++t) {
            wxRibbonPage* page = ribbon_->GetTab(t);
            page->SetLabel(
                ToWxString(WithoutMnemonics(Localization::LoadText(ribbon_->GetTabId(page)))));
            for (wxRibbonPanel* panel : ribbon_->GetGroups(page)) {
                const uint32_t id = ribbon_->GetGroupId(panel);
                // The two groups of the Custom tab have no caption.
                panel->SetLabel(id == 2591 || id == kCustomGroup
                                    ? wxString()
                                    : ToWxString(WithoutMnemonics(Localization::LoadText(id))));
                for (const auto& control : ribbon_->ControlsOf(panel)) {
                    // The language button shows the current language.
                    ApplyTexts(*control, control->Id() == 2314);
                    // Has to stand between the two ApplyTexts calls: the first would overwrite
                    // this caption, and the second passes it to the button. The part after the
                    // last line break is taken, or the whole text if it has none.
                    if (control->Id() == 2430)
                        control->caption = ToWxString(Localization::LoadText(2430)).AfterLast('\n');
                    if (auto* button = dynamic_cast<ButtonBarControl*>(control.get()))
                        button->ApplyTexts();
                    // Window controls keep their tooltip in the toolkit window, so it is set
                    // there; of these, only a check box also shows its caption.
                    if (auto* window = dynamic_cast<WindowControl*>(control.get());
                        window != nullptr && window->Window() != nullptr) {
                        window->Window()->SetToolTip(control->tooltip);
                        if (auto* box = dynamic_cast<wxCheckBox*>(window->Window()))
                            box->SetLabel(control->caption);
                    }
                }
            }
        }
        // Reading item 0 needs no test, since AddColorPopup records only buttons with at least two
        // items.
        for (const auto& [button, window] : colorPopups_) {
            window->OtherButton()->SetLabel(ToWxString(
                WithoutMnemonics(Localization::LoadTextCaption(button->Layout().items[0]))));
        }
        // Asks the ribbon for its own bar, not GetQuickAccess, because the application button
        // stays in the tab row even when the commands stand below.
        if (QuickAccessBar* quick = ribbon_->GetQuickAccess())
            quick->SetAppCaption(ToWxString(Localization::LoadTextCaption(kApplicationButton)));
        if (QuickAccessBar* quick = GetQuickAccess()) {
            for (const auto& control : quick->Controls())
                ApplyTexts(*control);
        }
        // The relayout realizes the bar once its quick access bar is measured.
        ribbon_->Refresh();
        Relayout();
    }
}

// A command can stand in several places, so the result may hold more than one control: those of
// the ribbon first, popup controls included, then the quick access row, then the toolbar. The
// pointers are borrowed and end with the next rebuild of their bar.
std::vector<RibbonControl*> RibbonBuilder::FindControls(uint32_t id) const {
    std::vector<RibbonControl*> found;
    if (ribbon_ != nullptr) {
        for (size_t t = 0; t < ribbon_->GetTabCount(); ++t) {
            for (wxRibbonPanel* panel : ribbon_->GetGroups(ribbon_->GetTab(t))) {
                for (const auto& control : ribbon_->ControlsOf(panel)) {
                    if (control->Id() == id)
                        found.push_back(control.get());
                }
            }
        }
    }
    if (QuickAccessBar* quick = GetQuickAccess()) {
        for (const auto& control : quick->Controls()) {
            if (control->Id() == id)
                found.push_back(control.get());
        }
    }
    for (const auto& control : toolbarControls_) {
        if (control->Id() == id)
            found.push_back(control.get());
    }
    return found;
}

// The hidden-mode toolbar.

wxToolBar* RibbonBuilder::BuildHostedToolbar(RibbonHost& host) {
    // The same host may have both a ribbon and this toolbar; only a change of host drops the
    // former state.
    if (host_ != nullptr && host_ != &host)
        Forget();
    host_ = &host;
    wxFrame* frame = host.GetFrameWindow();
    CommandImages& images = host.GetCommandImages();
    toolbar_ = new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, wxS("Toolbar"));
    toolbar_->SetToolBitmapSize(wxSize(32, 32));
    for (const RibbonLayout::Control& control : RibbonLayout::HostedToolbar()) {
        if (control.newBlock)
            toolbar_->AddSeparator();
        const std::shared_ptr<Action> action = ActionOf(control.id);
        // A picture in the bar and not a command, so it gets no bound control and is absent from
        // toolbarControls_.
        if (control.id == 108) {
            toolbar_->AddControl(
                new wxStaticBitmap(toolbar_, wxID_ANY, images.GetOrBlank(108, 32, 32)));
            continue;
        }
        if (control.kind == Kind::Edit) {
            ActionEdit::Options options;
            // Here the page box carries the action's number 2314 itself, unlike 2315 on the
            // ribbon. It is narrow, aligned right and shows its suffix; another edit, such as the
            // search box, is 120 wide without these.
            options.width = control.id == 2314 ? 40 : 120;
            options.alignRight = control.id == 2314;
            options.showSuffix = control.id == 2314;
            auto* edit = new ActionEdit(toolbar_, static_cast<wxWindowID>(control.id), options);
            auto bound = std::make_unique<EditControl>(control, action, edit);
            EditControl* raw = bound.get();
            ApplyTexts(*raw, control.id == 2314);
            edit->SetToolTip(raw->tooltip);
            toolbarControls_.push_back(std::move(bound));
            raw->Create();
            toolbar_->AddControl(edit);
            continue;
        }
        auto bound =
            std::make_unique<OwnerDrawnControl>(control, action, [this](OwnerDrawnControl& tool) {
                // The callback can run when the toolbar has been forgotten or before the tool has
                // been added, and then it does nothing.
                if (toolbar_ == nullptr ||
                    toolbar_->FindById(static_cast<int>(tool.Id())) == nullptr)
                    return;
                toolbar_->EnableTool(static_cast<int>(tool.Id()), tool.IsEnabled());
                toolbar_->ToggleTool(static_cast<int>(tool.Id()), tool.IsChecked());
            });
        // The search tools pass on the search box's text, which stands before them.
        if (const uint32_t edit = EditOfButton(control.id); edit != 0) {
            // Only controls already in the list are seen, so the search box has to precede its
            // tools in the layout.
            for (const auto& candidate : toolbarControls_) {
                if (candidate->Id() == edit)
                    bound->SetLinkedControl(candidate.get());
            }
        }
        ApplyTexts(*bound);
        // A check tool can show a pressed state, which the callback above sets from the action. In
        // return the toolkit flips it at a click, which the handler below undoes.
        toolbar_->AddTool(static_cast<int>(control.id), bound->caption,
                          images.GetOrBlank(control.id, 32, 32), wxNullBitmap, wxITEM_CHECK,
                          bound->tooltip, bound->description);
        OwnerDrawnControl* raw = bound.get();
        toolbarControls_.push_back(std::move(bound));
        // Called after AddTool, so that a state reported during Create finds its tool.
        raw->Create();
    }
    toolbar_->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) {
        for (const auto& control : toolbarControls_) {
            if (static_cast<int>(control->Id()) == event.GetId()) {
                // A tool shows its command's checked state, not its own.
                toolbar_->ToggleTool(event.GetId(), control->IsChecked());
                // The loop ends right after the click, because a command that leads to Forget
                // clears the list being walked.
                Click(*control);
                return;
            }
        }
    });
    // The toolkit lays out the tools only at this call, so it follows the last AddTool and comes
    // before the host places the bar.
    toolbar_->Realize();
    host.PlaceCommandBar(toolbar_);
    return toolbar_;
}
