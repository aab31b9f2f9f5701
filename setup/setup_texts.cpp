/*
 * Turns error codes and language ids into the bootstrapper's messages, using tables compiled into
 * the program. An error code first becomes a text id, which LoadSetupText then resolves; a
 * language id goes through a second table that points back into the texts. Texts come back with
 * their %s and %d still in place, except that LanguageName fills in its own number, so callers
 * must format the rest. The tables are constant, so the functions share no changing state and can
 * be called in any order.
 */
#include "setup/setup_texts.h"

#include <cstdio>

namespace Setup {
namespace {

struct Text {
    uint32_t id;
    const char* text;
};

// Options start with "-" here; the texts name them so. The usage text keeps the two characters
// backslash and n where its lines break, as the message box turns them into line ends.
constexpr Text kTexts[] = {
    {10, "Setup"},
    {11, "The %PRODUCTNAME Setup"},
    {12, "Out of Memory"},
    {13, "Setup was unable to find the msi package."},
    {14, "Setup was cancelled"},
    {15, "Administrator privileges are required for upgrading the Windows Installer."},
    {16, "Setup was unable to find the file '%s'."},
    {17, "Invalid command line option '%s'. Please use '-?' for help."},
    {18,
     "This package requires a newer version of the Windows Installer. \\nDo you want to "
     "update the version of the Windows Installer on your system?"},
    {19,
     "Usage:\\n   -? :  Shows this dialog.\\n   -a :  Performs an administrative "
     "installation.\\n   -q[n] : Do not show any user interface (silent mode).\\n"},
    {20, "There is already a setup process running."},
    {21, "An Unknown Error occured!"},
    {22, "Invalid or incomplete profile."},
    {23, "Unknown Language: %d"},
    {53, "Chinese (traditional)"},
    {54, "Czech"},
    {55, "Danish"},
    {56, "German (Germany)"},
    {57, "Greek"},
    {58, "English (USA)"},
    {59, "Spanish (Spain)"},
    {60, "Finnish"},
    {61, "French (France)"},
    {62, "Hebrew"},
    {63, "Hungarian"},
    {64, "Italian (Italy)"},
    {65, "Japanese"},
    {66, "Korean"},
    {67, "Dutch (Netherlands)"},
    {68, "Norwegian (Bokmål)"},
    {69, "Polish"},
    {70, "Portuguese (Brazil)"},
    {71, "Russian"},
    {72, "Slovakian"},
    {73, "Swedish (Sweden)"},
    {74, "Thai"},
    {75, "Turkish"},
    {76, "Estonian"},
    {77, "Chinese (Simplified)"},
    {78, "Portuguese (Portugal)"},
};

// Language id to the resource of its name.
constexpr uint32_t kLanguageNames[][2] = {
    {1028, 53}, {1029, 54}, {1030, 55}, {1031, 56}, {1032, 57}, {1033, 58}, {1034, 59},
    {1035, 60}, {1036, 61}, {1037, 62}, {1038, 63}, {1040, 64}, {1041, 65}, {1042, 66},
    {1043, 67}, {1044, 68}, {1045, 69}, {1046, 70}, {1049, 71}, {1051, 72}, {1053, 73},
    {1054, 74}, {1055, 75}, {1061, 76}, {2052, 77}, {2070, 78},
};

}  // namespace

std::string LoadSetupText(uint32_t id) {
    for (const Text& text : kTexts) {
        if (text.id == id)
            return text.text;
    }
    return {};
}

// Some codes lead to a text with a %s that still needs its argument: 2 gives text 16, which names
// a file, and 87 gives text 17, which names an option. Code 1618 gives text 20, which needs none.
uint32_t ErrorTextId(int32_t code) {
    switch (code) {
        case 2:
            return 16;
        case 13:
            return 22;
        case 14:
            return 12;
        case 87:
            return 17;
        case 1602:
            return 14;
        case 1612:
            return 13;
        case 1618:
            return 20;
        case 8344:
            return 15;
        // The usage text rather than a failure; main() turns this code into exit status 254.
        case -2:
            return 19;
        default:
            return 21;
    }
}

std::string LanguageName(uint32_t languageId) {
    for (const auto& entry : kLanguageNames) {
        if (entry[0] == languageId)
            return LoadSetupText(entry[1]).substr(0, 80);
    }
    // The text before the number has 18 characters and a 32-bit number needs at most 11, so 96
    // bytes hold the result. Id 9999 gives "Unknown Language: 9999".
    char text[96];
    std::snprintf(text, sizeof text, LoadSetupText(23).c_str(), static_cast<int>(languageId));
    return std::string(text).substr(0, 80);
}

}  // namespace Setup
