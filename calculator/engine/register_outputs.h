#pragma once

#include <string>

// What the register engine reaches of the keypad and its tape window.
namespace TillCalc {

class RegisterOutputs {
public:
    virtual ~RegisterOutputs() = default;
    virtual void AppendTapeLine(const std::string& line) = 0;
    // Empties the tape's text.
    virtual void ClearTape() = 0;
    // The large display of the tape window.
    virtual void ShowEntry(const std::string& text) = 0;
    // The keypad's subtotal field.
    virtual void ShowSubtotal(const std::string& text) = 0;
    // Returns when the sound has ended.
    virtual void ErrorSound() = 0;
    // An OK message box.
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace TillCalc
