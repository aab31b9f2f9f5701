#include "convert/office_dialog_watcher.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "common/localization/localization.h"
#include "convert/worker_dialogs.h"
#include "platform/display_windows/display_windows.h"
#include "platform/display_windows/window_process.h"

namespace Converter {

namespace {

constexpr char16_t kCaption[] = u"Vorla PDF";
constexpr int32_t kOkResult = 1;
constexpr uint32_t kOkLabel = 300;

// Whether a window of the class that belongs to the process is open. As the dialogs are
// looked for by class: from the first window of the class in stacking order, every window
// after it is tested, so that one behind a window of another class is found as well.
bool HasDialogOfClass(const Platform::DisplayWindows& display, const std::u16string& processName,
                      const std::u16string& windowClass) {
    const std::vector<Platform::WindowId> windows = display.TopLevelWindows();
    auto window = windows.begin();
    while (window != windows.end() && display.GetClassName(*window) != windowClass)
        ++window;
    for (; window != windows.end(); ++window) {
        if (display.GetClassName(*window) == windowClass &&
            Platform::IsWindowOfProcess(display, *window, processName))
            return true;
    }
    return false;
}

}  // namespace

void WaitForOfficeDialogs(const std::u16string& processName,
                          const std::set<std::u16string>& windowClasses, int32_t textId) {
    // The converter's thread keeps a connection of its own for the whole wait.
    const Platform::DisplayWindows display;
    if (!display.IsOpen())
        return;
    WaitForOfficeDialogs(
        [&] {
            for (const std::u16string& windowClass : windowClasses) {
                if (HasDialogOfClass(display, processName, windowClass))
                    return true;
            }
            return false;
        },
        textId);
}

void WaitForOfficeDialogs(const std::function<bool()>& dialogShown, int32_t textId) {
    const std::shared_ptr<WorkerDialogs> dialogs = GetWorkerDialogs();
    bool asked = false;
    while (dialogShown()) {
        // Only the user closing the dialog ends the wait: the answer is not looked at.
        if (dialogs->IsInteractive() || !asked) {
            WorkerMessage message;
            message.caption = kCaption;
            message.text = Localization::LoadText(static_cast<uint32_t>(textId));
            message.buttons = {MessageButton{kOkResult, Localization::LoadText(kOkLabel)}};
            message.textId = static_cast<uint32_t>(textId);
            dialogs->ShowMessage(message);
            asked = true;
        }
        if (!dialogs->IsInteractive())
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace Converter
