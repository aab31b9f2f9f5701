#pragma once

#include <optional>
#include <string>

class wxTextCtrl;
class wxWindow;

// The log-on dialogs' password field: password characters, digits only, read as a number from
// 1000 to 9999.
namespace TillCalc {

inline constexpr const char* kWrongPasswordMessage = "The password is not correct";

// "Please enter an integer between MIN and MAX."
std::string RangeMessage(long minimum, long maximum);

wxTextCtrl* CreatePasswordField(wxWindow* parent, int id);

// The number in the field; nothing, after the range message, when it is not one from 1000 to
// 9999.
std::optional<int> ReadPassword(wxTextCtrl* field);

// An OK box over the window.
void ShowOkMessage(wxWindow* parent, const std::string& text);

}  // namespace TillCalc
