#pragma once

#include <cstdint>
#include <vector>

// What the ribbon holds, tab by tab, as data: the builder makes the toolkit's pages, panels and
// controls from it.
namespace RibbonLayout {

enum class Kind {
    Button,       // An action button.
    Edit,         // An edit box bound to its action (the page box 2314, the search box 1931).
    FontFace,     // The font face box with its gallery 2398.
    FontSize,     // The font size box with its gallery 2397.
    ColourPopup,  // A colour button with its colour button and selector.
    Popup,        // A popup with the commands in `items`.
    SplitPopup,   // A split button with the commands in `items`.
    Gallery,      // A popup gallery (page sizes, margins, stamps).
    CheckBox,
    ValueButton,  // A button that passes its value to the action of `items[0]`.
};

struct Control {
    uint32_t id;
    Kind kind = Kind::Button;
    bool newBlock = false;
    std::vector<uint32_t> items = {};
};

struct Group {
    uint32_t id;
    std::vector<Control> controls;
};

struct Tab {
    uint32_t id;
    std::vector<Group> groups;
};

// The nine tabs in their order.
const std::vector<Tab>& Tabs();

// The quick access row and the hidden-mode toolbar.
const std::vector<uint32_t>& QuickAccess();
const std::vector<Control>& HostedToolbar();

// The tab whose selection switches to the Edit mode; those that switch to the View mode.
inline constexpr uint32_t kEditTab = 2203;
bool IsViewModeTab(uint32_t tab);

}  // namespace RibbonLayout
