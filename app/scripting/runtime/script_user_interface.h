#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace JSApi {

// What the scripts ask of the user: the program shows its message box and file dialog and plays
// the desktop's sounds; the command-line tool and the tests answer in their own way. GUI thread.
class ScriptUserInterface {
public:
    virtual ~ScriptUserInterface() = default;

    // The modal alert box with the text as it stands (no link markup) and the buttons (1 OK,
    // 2 Cancel, 6 Yes, 7 No), left to right; answers the button that closed it, 0 for none.
    virtual int32_t Alert(const std::u16string& title, const std::u16string& message,
                          const std::vector<int32_t>& buttons) = 0;
    // Plays a desktop event sound ("bell", "dialog-error", ...).
    virtual void PlaySound(std::string_view eventName) = 0;
    // The modal open dialog for a file to submit; the chosen path, nothing when cancelled.
    virtual std::optional<std::u16string> ChooseFileToSubmit() = 0;
};

// The user interface the scripts use (not owned; null: alerts answer 0, nothing plays, no file
// is chosen).
void SetScriptUserInterface(ScriptUserInterface* userInterface);
ScriptUserInterface* GetScriptUserInterface();

}  // namespace JSApi
