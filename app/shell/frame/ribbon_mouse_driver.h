#pragma once

// Test support: the main frame's ribbon driven with the mouse as a user would, through xdotool:
// a tab clicked, the Pages group brought into sight, a gallery dropped down and an item chosen.

#include <wx/dcmemory.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/gallery.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/ribbon/bar/gallery_popup.h"
#include "app/ribbon/bar/pdf_ribbon_bar.h"
#include "app/ribbon/bar/ribbon_builder.h"
#include "app/ribbon/bar/ribbon_controls.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace RibbonMouse {

using namespace std::chrono_literals;

// Clicks the tab of the ribbon in the window and waits until it is selected.
inline void ClickTab(PDFRibbonBar* ribbon, const std::string& window, uint32_t id) {
    // On a loaded machine the window manager may move the window seconds after it was shown,
    // between the reckoning of the point and the click: a click that missed is given again
    // where the tab is then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const wxRect tab = ribbon->GetTabRect(ribbon->FindTab(id));
        const wxPoint at = ribbon->ClientToScreen(tab.GetPosition() + tab.GetSize() / 2);
        GuiTest::Drive([&] {
            GuiTest::Activate(window);
            GuiTest::ClickAt(at.x, at.y);
        });
        if (GuiTest::PumpUntil([&] { return ribbon->GetSelectedTabId() == id; }, 5s))
            return;
    }
}

// The tab is wider than the screen: the groups before Pages step aside (their actions hide
// them), so that Pages is in sight.
inline void MakeRoomForPages() {
    for (uint32_t group : {2238u, 2218u, 2239u, 2220u, 2217u})
        ActionRegistry::Instance().GetAction(group)->Hide();
    GuiTest::Settle();
}

// Clicks the button of the command and waits for its gallery to drop down.
inline GalleryPopup* DropDown(uint32_t command) {
    ButtonBarControl* button = nullptr;
    for (RibbonControl* control : RibbonBuilder::Instance().FindControls(command)) {
        if (!control->inPopup)
            button = dynamic_cast<ButtonBarControl*>(control);
    }
    if (button == nullptr || button->GetBar()->window == nullptr)
        return nullptr;
    wxRibbonButtonBar* bar = button->GetBar()->window;
    const wxRect rect = bar->GetItemRect(static_cast<int>(command));
    const wxPoint at = bar->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2);
    GuiTest::Drive([&] { GuiTest::ClickAt(at.x, at.y); });
    GuiTest::PumpUntil(
        [&] {
            GalleryPopup* open = RibbonBuilder::Instance().GetOpenGallery();
            return open != nullptr && open->IsShown();
        },
        5s);
    GuiTest::Settle();
    return RibbonBuilder::Instance().GetOpenGallery();
}

// Moves the mouse down the gallery until the item is under it, then clicks it; scrolls the
// gallery down a line at a time when the item lies below what it shows.
inline bool Choose(GalleryPopup* popup, int index) {
    wxRibbonGallery* gallery = popup->Gallery();
    for (int scrolls = 0; scrolls < 4; ++scrolls) {
        const wxRect area = gallery->GetScreenRect();
        for (int y = area.y + 2; y < area.GetBottom(); y += 3) {
            const int x = area.x + area.width / 3;
            GuiTest::Drive([&] { GuiTest::MoveMouse(x, y); });
            GuiTest::Settle();
            if (popup->HoveredIndex() == index) {
                GuiTest::Drive([&] { GuiTest::Xdotool({"click", "1"}); });
                return GuiTest::PumpUntil(
                    [&] {
                        return RibbonBuilder::Instance().GetOpenGallery() == nullptr ||
                               !RibbonBuilder::Instance().GetOpenGallery()->IsShown();
                    },
                    5s);
            }
        }
        // The gallery's scroll-down button, where its art provider puts it.
        wxMemoryDC dc;
        wxPoint offset;
        wxRect up;
        wxRect down;
        wxRect extension;
        gallery->GetArtProvider()->GetGalleryClientSize(dc, gallery, gallery->GetSize(), &offset,
                                                        &up, &down, &extension);
        const wxPoint at = gallery->ClientToScreen(down.GetPosition() + down.GetSize() / 2);
        GuiTest::Drive([&] { GuiTest::ClickAt(at.x, at.y); });
        GuiTest::Settle();
    }
    return false;
}

}  // namespace RibbonMouse
