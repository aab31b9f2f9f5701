/*
 * Keeps the language code as one DWORD under HKEY_CURRENT_USER; reading and writing use the same
 * key and value name, so each finds what the other left.
 */
#include "common/localization/language_setting.h"

#include "common/localization/localization.h"
#include "common/registry/registry.h"

namespace Localization {

uint32_t ReadStoredLanguage() {
    uint32_t language = 0;  // what a failed read leaves, too
    Registry::ReadDWORD(HKEY_CURRENT_USER, kLanguageSettingsKey, kLanguageValueName, language);
    return language;
}

bool StoreLanguage(uint32_t language) {
    return Registry::WriteDWORD(HKEY_CURRENT_USER, kLanguageSettingsKey, kLanguageValueName,
                                language);
}

}  // namespace Localization
