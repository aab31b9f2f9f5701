/*
 * Keeps one registry value pointing at a folder whose program can be started, testing the stored
 * path on disk before overwriting it.
 */
#include "app/shell/frame/installation_folder.h"

#include <unistd.h>

#include <string>

#include "common/registry/registry.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace InstallationFolder {
namespace {

constexpr char16_t kSettings[] = u"Software\\Vorla PDF\\Settings";

}  // namespace

fs::path MainProgram(const fs::path& folder) {
    return folder / "vorla-pdf";
}

bool Record(const fs::path& programFolder) {
    std::u16string stored;
    if (Registry::ReadString(HKEY_CURRENT_USER, kSettings, u"", stored) && !stored.empty()) {
        std::string folder;
        Platform::Utf8::Encode(stored, folder);
        std::error_code error;
        const fs::path program = MainProgram(folder);
        // The error_code overload makes a missing path count as no program instead of throwing;
        // the regular-file test comes first because X_OK also succeeds on a searchable directory.
        if (fs::is_regular_file(program, error) && ::access(program.c_str(), X_OK) == 0)
            return false;
    }
    // A failed write also returns false, so callers cannot tell it from a kept folder.
    return Registry::WriteString(HKEY_CURRENT_USER, kSettings, u"",
                                 Platform::Utf8::Decode(programFolder.string()));
}

}  // namespace InstallationFolder
