/*
 * Holds the program's current UI language and looks up texts in it. ReadLanguage takes over the
 * stored code without raising the signal, while SetLanguage switches, calls the connected handlers
 * and then stores the code. The three Load functions share FindText and differ in which part of
 * the text they return.
 */
#include "common/localization/localization.h"

#include <atomic>

#include <boost/signals2/signal.hpp>

#include "common/localization/language_setting.h"
#include "common/localization/text_tables.h"

namespace Localization {

namespace {

// Written on the GUI thread only; lookups on any thread read it once each, so that every text
// they return comes whole from one table.
std::atomic<uint32_t> currentLanguage{Language::English};

// A local static is built on the first call, so handlers can connect even during static
// initialisation.
boost::signals2::signal<void()>& LanguageChanged() {
    static boost::signals2::signal<void()> signal;
    return signal;
}

std::u16string_view FindText(uint32_t id) {
    for (const TextEntry& entry : TextTable(currentLanguage.load(std::memory_order_relaxed))) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    // An unknown id gives an empty view, and so an empty string from the Load functions.
    return {};
}

}  // namespace

void ReadLanguage() {
    // Passing through Language turns a stored code above Japanese, such as 9, into English.
    currentLanguage.store(Language(ReadStoredLanguage()).Code(), std::memory_order_relaxed);
}

uint32_t GetLanguage() {
    return currentLanguage.load(std::memory_order_relaxed);
}

Language GetLanguageValue() {
    return Language(GetLanguage());
}

void SetLanguage(uint32_t language) {
    if (language == currentLanguage.load(std::memory_order_relaxed)) {
        return;
    }
    // Set before the signal, so handlers that reload their texts get the new language.
    currentLanguage.store(language, std::memory_order_relaxed);
    RaiseLanguageChanged();
    // The language applies until the program ends even when it cannot be kept.
    StoreLanguage(language);
}

void RaiseLanguageChanged() {
    LanguageChanged()();
}

boost::signals2::connection ConnectLanguageChanged(std::function<void()> handler) {
    return LanguageChanged().connect(std::move(handler), boost::signals2::at_back);
}

std::u16string LoadText(uint32_t id) {
    return std::u16string(FindText(id));
}

std::u16string LoadTextCaption(uint32_t id) {
    const std::u16string_view text = FindText(id);
    const std::size_t lineFeed = text.find(u'\n');
    return std::u16string(lineFeed == text.npos ? text : text.substr(lineFeed + 1));
}

std::u16string LoadTextDescription(uint32_t id) {
    const std::u16string_view text = FindText(id);
    // Without a line feed find returns npos, and substr then takes the whole text.
    return std::u16string(text.substr(0, text.find(u'\n')));
}

std::u16string GetUIFontName() {
    return GetLanguage() == Language::Japanese ? u"MS Mincho" : u"Tahoma";
}

const std::array<std::u16string_view, 2>& GetUILanguageNames() {
    static constexpr std::array<std::u16string_view, 2> names = {u"English", u"Español"};
    return names;
}

}  // namespace Localization
