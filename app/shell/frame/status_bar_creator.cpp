/*
 * Builds the program's status bar out of panes known by command id: quick find, page navigation,
 * the menu buttons and the zoom slider. Create sets the bar and the image source first, since the
 * Add methods hand both to what they make, then adds the panes from left to right and ends with
 * UpdateTexts, which can be run again to reload texts and fonts. Resizing the bar and refreshing
 * its texts both lead to CenterPageNavigation, which moves the navigation by changing the width of
 * one spacer pane.
 */
#include "app/shell/frame/status_bar_creator.h"

#include <wx/button.h>
#include <wx/frame.h>

#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/ribbon/bar/control_texts.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/ribbon/bar/ribbon_theme.h"
#include "app/shell/constants/zoom_ladder.h"
#include "app/shell/status_bar/status_bar_page_edit.h"
#include "app/shell/status_bar/status_panes.h"
#include "app/shell/ui_images/command_images.h"
#include "app/view/document_views/document_view.h"
#include "common/localization/localization.h"

namespace {

wxString Caption(uint32_t id) {
    return ToWxString(Localization::LoadTextCaption(id));
}

wxString WholeText(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The menus of the three menu buttons: a label, then items bound to their own commands.
struct MenuSpec {
    uint32_t button;
    uint32_t label;
    // Command ids, in menu order; each serves as the item's action id and as the id its caption is
    // loaded by.
    std::vector<uint32_t> items;
};

const MenuSpec kMenus[] = {
    {1937, 2229, {2326, 2327, 2328}},
    {1938, 2227, {2316, 2317, 2318, 2319}},
};

}  // namespace

StatusBarCreator::~StatusBarCreator() {
    // The windows among the panes belong to the bar; the label is the creator's own.
    owned_.clear();
}

// Returns null until Create has made the bar. The style bits are added to those the pane already
// has, whereas AddPane and AddTextPane replace them.
StatusButtonPane* StatusBarCreator::AddButton(uint32_t id, int width, ActionControl* linked,
                                              long style) {
    if (bar_ == nullptr)
        return nullptr;
    auto* button = new StatusButtonPane(id, bar_, images_, linked);
    button->GetPane()->width = width;
    button->GetPane()->style |= style;
    bar_->Relayout();
    return button;
}

// The button is also kept in menus_, which is how GetMenuButton finds it and UpdateTexts relabels
// it.
StatusMenuButtonPane* StatusBarCreator::AddMenuButton(uint32_t id) {
    if (bar_ == nullptr)
        return nullptr;
    auto* button = new StatusMenuButtonPane(id, bar_, images_);
    menus_.push_back(button);
    return button;
}

StatusZoomSliderPane* StatusBarCreator::AddZoomSlider(uint32_t id) {
    if (bar_ == nullptr)
        return nullptr;
    return new StatusZoomSliderPane(id, bar_);
}

StatusBar::Pane* StatusBarCreator::AddTextPane(uint32_t id, int width, const wxString& text,
                                               long style) {
    if (bar_ == nullptr)
        return nullptr;
    StatusBar::Pane* pane = bar_->AddPane(id);
    if (pane == nullptr)
        return nullptr;
    pane->text = text;
    pane->width = width;
    pane->padding[3] = 3;
    pane->style = style;
    bar_->Relayout();
    return pane;
}

StatusBar::Pane* StatusBarCreator::AddPane(uint32_t id, int width, long style) {
    if (bar_ == nullptr)
        return nullptr;
    StatusBar::Pane* pane = bar_->AddPane(id);
    if (pane == nullptr)
        return nullptr;
    pane->width = width;
    pane->style = style;
    bar_->Relayout();
    return pane;
}

// AddPane's null result also covers a missing bar, so the edit is created only when there is a
// pane to hold it and a bar to be its parent.
StatusEditPane* StatusBarCreator::AddEdit(uint32_t id, int width, long paneStyle, long editStyle) {
    StatusBar::Pane* pane = AddPane(id, width, paneStyle);
    if (pane == nullptr)
        return nullptr;
    auto* edit = new StatusEditPane(id, bar_, editStyle);
    bar_->SetPaneWindow(*pane, edit);
    return edit;
}

// Looks among the menu buttons only: id 2573 gives the zoom menu, never the slider that shares the
// id. An unknown id gives null.
StatusMenuButtonPane* StatusBarCreator::GetMenuButton(uint32_t id) const {
    for (StatusMenuButtonPane* menu : menus_) {
        if (menu->Id() == id)
            return menu;
    }
    return nullptr;
}

void StatusBarCreator::Create(wxFrame* frame, bool visible, CommandImages* images) {
    frame_ = frame;
    images_ = images != nullptr ? images : &CommandImages::Global();
    // Window ids end at 32767 in the toolkit: the bar's own id stays a name only.
    bar_ = new StatusBar(frame, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
    frame->SetStatusBar(bar_);
    bar_->Show(visible);
    bar_->SetMinHeight(24);
    // The navigation stays in the middle of the bar at every width the bar takes.
    bar_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the bar's own size handling run as well. Size events that come before the
        // navigation panes exist do no harm, as CenterPageNavigation returns when one of its panes
        // is not found.
        event.Skip();
        CenterPageNavigation();
    });
    LoadToolbarImages(*images_, 1930);

    // Quick find: the caption, the box and its button.
    AddTextPane(1905, 0, Caption(1905), 0);
    // The caption was added with width 0; its real width depends on the loaded text and is
    // measured here.
    if (StatusBar::Pane* caption = bar_->FindPane(1905)) {
        caption->padding[3] = 3;
        caption->width = bar_->BestFit(*caption);
    }
    // The edit comes before its button, because the button is linked to it through the pointer.
    findEdit_ = AddEdit(1931, 84, 0, 0);
    AddButton(1931, 22, findEdit_, 0);
    // The 5 is only a starting width: CenterPageNavigation sets this spacer anew.
    AddPane(1914, 5, StatusBar::kNoBorders);

    // Page navigation.
    AddButton(1935, 22, nullptr, 0);
    AddButton(2313, 22, nullptr, 0);
    if (StatusBar::Pane* page = AddPane(2314, 0, 0)) {
        pageEdit_ = new StatusBarPageEdit(2314, bar_, wxTE_RIGHT);
        // The active view is looked up at each call, so no pointer to a view that may since have
        // closed is kept.
        pageEdit_->SetFocusTarget([] {
            if (DocumentView* view = GetActiveDocumentView())
                view->SetFocus();
        });
        bar_->SetPaneWindow(*page, pageEdit_);
        auto label = std::make_unique<StatusLabelPane>(2314);
        pageLabel_ = label.get();
        // Moving the unique_ptr into owned_ leaves the label where it is, so pageLabel_ stays
        // valid until the destructor clears the list.
        owned_.push_back(std::move(label));
        StatusBar::Pane* count = bar_->AddPane(1939);
        count->padding[3] = 3;
        pageLabel_->SetPane(bar_, count);
    }
    AddButton(2312, 22, nullptr, 0);
    AddButton(1936, 22, nullptr, 0);
    AddPane(1915, 5, StatusBar::kStretch | StatusBar::kNoBorders);

    // The page fit, layout and zoom menus, then the slider.
    for (const MenuSpec& spec : kMenus) {
        StatusMenuButtonPane* menu = AddMenuButton(spec.button);
        menu->AddLabel(spec.label, Caption(spec.label));
        for (uint32_t id : spec.items) {
            auto item = std::make_unique<ButtonBarControl>(
                RibbonLayout::Control{id}, ActionRegistry::Instance().GetAction(id));
            item->Create();
            menu->AddControl(std::move(item));
        }
    }
    StatusMenuButtonPane* zoom = AddMenuButton(2573);
    zoom->AddLabel(2216, Caption(2216));
    for (int preset : ShellConstants::ZoomMenuSteps()) {
        // All presets run the same command and differ only in the value they carry; 100 is shown
        // as "100 %".
        auto item = std::make_unique<ValueButton<int>>(preset, RibbonLayout::Control{2573},
                                                       ActionRegistry::Instance().GetAction(2573));
        item->caption = wxString::Format(wxS("%d %%"), preset);
        item->Create();
        zoom->AddControl(std::move(item));
    }
    slider_ = AddZoomSlider(2573);

    // Texts are loaded once all panes, menus and the slider exist, so a single pass reaches them
    // all.
    bar_->Relayout();
    UpdateTexts();
    frame->SendSizeEvent();
}

unsigned StatusBarCreator::GetNavigationWidth() const {
    unsigned width = 0;
    if (bar_ == nullptr)
        return width;
    for (const auto& pane : bar_->GetPanes()) {
        switch (pane->id) {
            case 1935:
            case 1936:
            case 1939:
            case 2312:
            case 2313:
            case 2314:
                // A negative width counts as 0; converted to unsigned it would become a huge
                // number.
                width += static_cast<unsigned>(std::max(0, pane->width));
                break;
            default:
                break;
        }
    }
    return width;
}

int StatusBarCreator::GetFindWidth() const {
    int width = 0;
    if (bar_ == nullptr)
        return width;
    for (const auto& pane : bar_->GetPanes()) {
        if (pane->id == 1905 || pane->id == 1931)
            width += pane->width;
    }
    return width;
}

// Gives the spacer before the navigation what is left of half the bar after half the buttons and
// page panes, the gap and the quick find. With a bar of 1000, navigation 158 (page 40, count 30)
// and find 166, the gap is 35 and the spacer 500 - 79 - 35 - 166 = 220.
void StatusBarCreator::CenterPageNavigation() {
    if (bar_ == nullptr || bar_->GetParent() == nullptr)
        return;
    StatusBar::Pane* spacer = bar_->FindPane(1914);
    StatusBar::Pane* page = bar_->FindPane(2314);
    StatusBar::Pane* count = bar_->FindPane(1939);
    if (spacer == nullptr || page == nullptr || count == nullptr)
        return;
    int gap = 0;
    // The qualified call reads the text control's own value, bypassing any GetValue of the page
    // box's class.
    if (page->text.empty() && count->text.empty() && pageEdit_ != nullptr &&
        pageEdit_->wxTextCtrl::GetValue().empty()) {
        // Nothing between the buttons but what the empty page box takes.
        const StatusBar::Pane* previous = bar_->FindPane(2313);
        const StatusBar::Pane* next = bar_->FindPane(2312);
        if (previous != nullptr && next != nullptr) {
            const wxRect left = bar_->GetPaneRect(*previous);
            const wxRect right = bar_->GetPaneRect(*next);
            if (!left.IsEmpty() && !right.IsEmpty())
                gap = right.GetLeft() - (left.GetRight() + 1);
        }
    } else {
        gap = (count->width + page->width) >> 1;
    }
    const int width = bar_->GetClientSize().x;
    const int spacerWidth =
        (width >> 1) - static_cast<int>(GetNavigationWidth() / 2) - gap - GetFindWidth();
    // On a narrow bar the result falls below zero (400 wide gives -80 with the widths above); the
    // spacer then closes and the navigation sits right after the quick find.
    bar_->SetPaneWidth(*spacer, std::max(0, spacerWidth));
}

// Needs the bar to exist; UpdateTexts checks that before calling. Panes without a font of their
// own are left alone, and the edits are set separately because they are windows with their own
// font.
void StatusBarCreator::UpdateFont() {
    const wxString face = ToWxString(Localization::GetUIFontName());
    for (const auto& pane : bar_->GetPanes()) {
        if (pane->font.IsOk())
            pane->font = RibbonTheme::FontWithFace(pane->font, face);
    }
    font_ = RibbonTheme::FontWithFace(bar_->GetFont(), face);
    bar_->SetFont(font_);
    for (wxWindow* edit : {static_cast<wxWindow*>(findEdit_), static_cast<wxWindow*>(pageEdit_)}) {
        if (edit != nullptr) {
            edit->SetFont(font_);
            edit->Refresh();
        }
    }
}

void StatusBarCreator::UpdateTexts() {
    if (bar_ == nullptr)
        return;
    ++textRevision_;
    for (const auto& pane : bar_->GetPanes()) {
        switch (pane->id) {
            case 1905:
                pane->text = Caption(1905);
                pane->width = bar_->BestFit(*pane);
                break;
            case 1931:
                pane->tooltip = Caption(57636);
                break;
            // The zoom panes are left out here and in the window tooltips below; the slider's
            // parts get their texts after the loop.
            case 2573:
                break;
            default:
                pane->tooltip = WholeText(pane->id);
                break;
        }
        if (pane->window != nullptr && pane->id != 2573)
            pane->window->SetToolTip(pane->tooltip);
    }
    if (slider_ != nullptr) {
        slider_->SetToolTip(WholeText(2573));
        slider_->Slider()->SetToolTip(WholeText(2573));
        slider_->SetLabel(Caption(2573));
        slider_->DecreaseButton()->SetToolTip(Caption(2325));
        slider_->IncreaseButton()->SetToolTip(Caption(2324));
    }
    // The menus' labels and items, but the zoom presets, which keep their percentages.
    for (StatusMenuButtonPane* menu : menus_) {
        menu->LabelCaption() = Caption(menu->GetLabelId());
        if (menu->Id() == 2573)
            continue;
        // Item captions lose their mnemonic marks, while the menu's label above is taken as
        // loaded.
        for (const auto& item : menu->Items())
            item->caption = ToWxString(WithoutMnemonics(Localization::LoadTextCaption(item->Id())));
    }
    UpdateFont();
    bar_->Relayout();
    // The page command is updated before the centring, which reads the page box's text and the
    // pane widths.
    ActionRegistry::Instance().UpdateAction(2314);
    CenterPageNavigation();
    bar_->Refresh();
}

void StatusBarCreator::ToggleStatusBar() {
    if (bar_ == nullptr)
        return;
    bar_->Show(!bar_->IsShown());
    // The frame lays itself out again, so the room the bar takes or gives up is shared out anew.
    if (frame_ != nullptr)
        frame_->SendSizeEvent();
}
