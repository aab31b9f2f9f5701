#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace Converter {

// Returns once the display shows no top-level window of one of the classes that belongs to a
// process of that executable name (lower case). While there is one, the user is asked, with the
// UI text `textId`, through the process's worker dialogs, to close it, and everything is looked
// at again; dialogs that no person answers are asked once, and the watcher then looks again
// every second. No display: returns at once.
void WaitForOfficeDialogs(const std::u16string& processName,
                          const std::set<std::u16string>& windowClasses, int32_t textId);
// The same wait and the same messages while `dialogShown` answers that the office program shows
// a dialog: for an office whose dialogs are known by asking the office itself.
void WaitForOfficeDialogs(const std::function<bool()>& dialogShown, int32_t textId);

}  // namespace Converter
