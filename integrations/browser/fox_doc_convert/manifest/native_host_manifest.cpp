/*
 * Builds the JSON manifest that lets the browser find and start a host program, and works out
 * where that file and the program lie. It only computes paths and text; writing the file is left
 * to the caller. The one-argument ManifestText fills in the converter's own constants and passes
 * on to the general one.
 */
#include "integrations/browser/fox_doc_convert/manifest/native_host_manifest.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace FoxDocConvert::NativeHostManifest {

namespace {

// A JSON string literal of `text` (UTF-8 passes unchanged).
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the
        // control character test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::filesystem::path UserManifestPath() {
    std::filesystem::path home;
    // An empty HOME counts as unset, otherwise the result would be a relative path.
    if (const char* value = std::getenv("HOME"); value && *value)
        home = value;
    else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        home = entry->pw_dir;
    if (home.empty())
        return {};
    return home / ".mozilla" / "native-messaging-hosts" / (std::string(kHostName) + ".json");
}

std::filesystem::path HostProgramIn(const std::filesystem::path& programFolder) {
    return programFolder / kHostProgram;
}

std::string ManifestText(const std::filesystem::path& hostProgram) {
    return ManifestText(kHostName, "Vorla PDF converter for the browser", hostProgram,
                        kExtensionId);
}

// Each value goes through Quoted; only the fixed keys and layout are written as they are.
std::string ManifestText(std::string_view name, std::string_view description,
                         const std::filesystem::path& hostProgram, std::string_view extensionId) {
    return "{\n  \"name\": " + Quoted(name) + ",\n  \"description\": " + Quoted(description) +
           ",\n  \"path\": " + Quoted(hostProgram.string()) +
           ",\n  \"type\": \"stdio\",\n  \"allowed_extensions\": [" + Quoted(extensionId) +
           "]\n}\n";
}

}  // namespace FoxDocConvert::NativeHostManifest
