#pragma once

#include <cstdint>
#include <string>
#include <vector>

class wxWindow;

// The program's modal message box: a caption, an optional system icon, a text that may hold
// links ("{hl}text{hl=target}") and a row of buttons. It returns the identifier of the button that
// ended it; Enter gives 1, Escape and the close request 2.
namespace Message {

// Icon kinds.
inline constexpr int kIconError = 1;
inline constexpr int kIconWarning = 2;
inline constexpr int kIconInformation = 3;
inline constexpr int kIconQuestion = 4;

// Standard button identifiers.
inline constexpr int32_t kOk = 1;
inline constexpr int32_t kCancel = 2;
inline constexpr int32_t kYes = 6;
inline constexpr int32_t kNo = 7;
inline constexpr int32_t kClose = 8;
inline constexpr int32_t kChangeAll = 9;

struct Button {
    std::u16string text;
    int32_t id = 0;
};

// The buttons from left to right.
class ButtonList {
public:
    ButtonList() = default;
    // One standard button.
    explicit ButtonList(int32_t id) { Add(id); }

    ButtonList& Add(int32_t id);
    ButtonList& Add(std::u16string text, int32_t id);

    const std::vector<Button>& GetButtons() const { return buttons_; }
    bool empty() const { return buttons_.empty(); }
    size_t size() const { return buttons_.size(); }

private:
    std::vector<Button> buttons_;
};

// The text of a standard button in the UI language; empty for any other identifier.
std::u16string StandardButtonText(int32_t id);

int Show(const std::u16string& caption, const std::u16string& text, const ButtonList& buttons,
         int icon, wxWindow* parent);
// Engine texts come as bytes.
int Show(const std::u16string& caption, const std::string& text, const ButtonList& buttons,
         int icon, wxWindow* parent);
int Show(const std::u16string& caption, const std::u16string& text, int32_t button, int icon,
         wxWindow* parent);
int Show(const std::u16string& caption, const std::string& text, int32_t button, int icon,
         wxWindow* parent);

// Captioned "Error Report", one OK button, the error icon, over the main window.
int ShowError(const std::u16string& text);
int ShowError(const std::string& text);

}  // namespace Message
