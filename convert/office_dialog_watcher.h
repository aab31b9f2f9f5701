#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Converter {

// A button of a message: the result it gives and its label.
struct MessageButton {
    int32_t result = 0;
    std::u16string label;
};

// Shows the application's modal message box over its main window, with the caption, the text
// and the buttons, and answers the result of the button pressed. Called on the converter's
// thread: the application hands the message to its GUI thread and waits.
using MessageHandler =
    std::function<int32_t(const std::u16string& caption, const std::u16string& text,
                          const std::vector<MessageButton>& buttons)>;

// The handler of the process; an empty one (a run without GUI) shows nothing. Callable from
// any thread; a call of the watcher already under way keeps the handler it started with.
void SetOfficeDialogMessageHandler(MessageHandler handler);

// Returns once the display shows no top-level window of one of the classes that belongs to a
// process of that executable name (lower case). While there is one, the user is asked, with the
// UI text `textId`, to close it, and everything is looked at again; with no handler the watcher
// waits a second instead. No display: returns at once.
void WaitForOfficeDialogs(const std::u16string& processName,
                          const std::set<std::u16string>& windowClasses, int32_t textId);

}  // namespace Converter
