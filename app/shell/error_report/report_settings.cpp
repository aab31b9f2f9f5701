/*
 * Loads the addresses and the authority file for problem reports from the current user's registry
 * and converts them to UTF-8; a value that cannot be read becomes an empty string.
 */
#include "app/shell/error_report/report_settings.h"

#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace ErrorReport {

const char16_t* const kSettingsKey = u"Software\\Vorla Office Vovodoz\\Settings\\Problem Reports";

namespace {

std::string ReadSetting(const char16_t* name) {
    std::u16string value;
    if (!Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, name, value))
        return {};
    std::string text;
    Platform::Utf8::Encode(value, text);
    return text;
}

}  // namespace

ServiceSettings ServiceSettings::Read() {
    // The time and speed limits are not stored and keep the structure's defaults.
    ServiceSettings settings;
    settings.serviceAddress = ReadSetting(u"Service");
    settings.xmlNamespace = ReadSetting(u"Namespace");
    settings.uploadAddress = ReadSetting(u"Upload");
    settings.caFile = ReadSetting(u"CA File");
    return settings;
}

}  // namespace ErrorReport
