#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <boost/signals2/connection.hpp>

#include "common/localization/language.h"

// The UI texts by numeric id in the current UI language, and the UI language itself.
namespace Localization {

// The language value "Language" is kept under this key of the current user's settings.
inline constexpr std::u16string_view kLanguageSettingsKey = u"Software\\Vorla PDF\\Settings";
inline constexpr std::u16string_view kLanguageValueName = u"Language";

// Reads the stored language (missing or above 5: English) into the current language. Tells
// nobody.
void ReadLanguage();

uint32_t GetLanguage();
Language GetLanguageValue();

// A new language is made current, the handlers of the language change run, and only then is it
// stored; a failed store is ignored. The current language again does nothing. The value is not
// checked: any code other than Spanish shows the English texts.
void SetLanguage(uint32_t language);

// Runs the handlers of the language change without changing the language.
void RaiseLanguageChanged();

// Adds a handler after those connected before. Dropping the returned connection leaves the
// handler connected; only disconnecting it removes it.
boost::signals2::connection ConnectLanguageChanged(std::function<void()> handler);

// The whole text of the id in the current language; empty for an id of no table. The first
// entry of an id wins.
std::u16string LoadText(uint32_t id);
// The part of a command text after its first line feed (its caption); the whole text without one.
std::u16string LoadTextCaption(uint32_t id);
// The part of a command text before its first line feed (its description); the whole text
// without one.
std::u16string LoadTextDescription(uint32_t id);

// The face of the UI font: "MS Mincho" for Japanese, "Tahoma" otherwise.
std::u16string GetUIFontName();

// The display names of the languages with built-in texts, in table order.
const std::array<std::u16string_view, 2>& GetUILanguageNames();

}  // namespace Localization
