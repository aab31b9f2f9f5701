/*
 * Keeps texts in the registry under HKEY_CURRENT_USER, where Read and Write both take their path
 * from Key, so a text written is found again under the same section and entry.
 */
#include "calculator/tape_window/placement_store.h"

#include "common/registry/registry.h"

namespace TillCalc {
namespace {

// The profile texts are ASCII numbers and names.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Each UTF-16 unit beyond ASCII becomes one '?', so a surrogate pair gives two.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

std::u16string ProfilePlacementStore::Key(const std::string& section) const {
    return u"Software\\" + Wide(profileKey_) + u"\\" + Wide(application_) + u"\\" + Wide(section);
}

std::string ProfilePlacementStore::Read(const std::string& section, const std::string& entry,
                                        const std::string& fallback) {
    std::u16string text;
    // The fallback stands in just when ReadString returns false.
    if (!Registry::ReadString(HKEY_CURRENT_USER, Key(section), Wide(entry), text))
        return fallback;
    return Narrow(text);
}

void ProfilePlacementStore::Write(const std::string& section, const std::string& entry,
                                  const std::string& text) {
    Registry::WriteString(HKEY_CURRENT_USER, Key(section), Wide(entry), Wide(text));
}

}  // namespace TillCalc
