#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace OfficeCommon {

// The add-ins' menu text, shared by every host: one table of controls from which the office's
// menu configuration is written, and by which the commands are dispatched. A control's
// command is the add-in's scheme followed by its id.
struct RibbonControl {
    std::string_view id;
    std::string_view element;  // "tab", "group", "button" or "checkBox"
    std::string_view place;    // the tab or group it is in, or the file-menu entry it joins
    std::string_view label;
    std::string_view description;
    std::string_view getImage;
    std::string_view onAction;
    std::string_view getPressed;
    std::string_view getEnabled;
};

inline constexpr std::string_view kCommandScheme = "vnd.vorla.pdf:";

const std::vector<RibbonControl>& RibbonControls();
// The control a command names; null for any other command.
const RibbonControl* FindControl(std::string_view command);
std::string CommandOf(const RibbonControl& control);

// One host module of the office in which the menus show, with the places of its file menu.
struct MenuModule {
    std::string_view module;    // e.g. "com.sun.star.sheet.SpreadsheetDocument"
    std::string_view exportAs;  // merge point of the "PDF Document" entry
    std::string_view print;     // of "Print as PDF Document"
    std::string_view send;      // of "Send PDF Document"
};

// The office's add-on configuration ("Addons.xcu"): the "Vorla PDF" menu, the file-menu
// entries and their pictures, in the given modules.
std::string AddonsConfiguration(const std::vector<MenuModule>& modules);
// The commands' labels and descriptions ("GenericCommands.xcu").
std::string CommandsConfiguration();

}  // namespace OfficeCommon
