#include "launcher/texts/localization.h"

#include <array>

namespace Localization {
namespace {

constexpr std::array<UiTextEntry, 7> kTexts{{
    {27,
     u"A new version is available for download.\n\nNote: You do not need to uninstall your\n"
     u"previous version before you install this one."},
    {29, u"Error connection to server."},
    {301, u"&Cancel"},
    {302, u"&OK"},
    {303, u"Close"},
    {304, u"Yes"},
    {305, u"No"},
}};

}  // namespace

std::u16string LoadText(int32_t id) {
    for (const UiTextEntry& entry : kTexts) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    return {};
}

std::u16string LoadTextAfterFirstLine(int32_t id) {
    std::u16string text = LoadText(id);
    size_t lineBreak = text.find(u'\n');
    if (lineBreak == std::u16string::npos) {
        return text;
    }
    return text.substr(lineBreak + 1);
}

}  // namespace Localization
