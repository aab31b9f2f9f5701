#pragma once

#include <functional>
#include <memory>

#include "app/scripting/runtime/script_user_interface.h"

class wxWindow;

namespace Message {
class Dialog;
}

namespace Platform {
class EventSounds;
}

// The program's answers to the scripts: the message box over the main window (its text shown as
// it stands, the icon always none), the desktop's event sounds and the open dialog.
class ProgramScriptUserInterface final : public JSApi::ScriptUserInterface {
public:
    ProgramScriptUserInterface();
    ~ProgramScriptUserInterface() override;

    int32_t Alert(const std::u16string& title, const std::u16string& message,
                  const std::vector<int32_t>& buttons) override;
    void PlaySound(std::string_view eventName) override;
    std::optional<std::u16string> ChooseFileToSubmit() override;

    // Called with each alert box before it is shown (tests read it).
    void SetAlertObserver(std::function<void(Message::Dialog&)> observer) {
        alertObserver_ = std::move(observer);
    }

private:
    std::unique_ptr<Platform::EventSounds> sounds_;
    std::function<void(Message::Dialog&)> alertObserver_;
};
