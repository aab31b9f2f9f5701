/*
 * Looks for the folder of the soffice program along PATH, with a fixed folder as the answer when
 * no entry has it, and tells whether a module is installed by looking for one library file in a
 * given folder.
 */
#include "app/shell/office_modules.h"

#include <cstdlib>
#include <string_view>

namespace OfficeModules {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view entry = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (entry.empty())
                continue;
            std::error_code error;
            // Symbolic links are followed, so a link /usr/bin/soffice to
            // /opt/office/program/soffice gives /opt/office/program, not /usr/bin.
            const fs::path program = fs::canonical(fs::path(entry) / "soffice", error);
            if (!error && fs::is_regular_file(program, error))
                return program.parent_path();
        }
    }
    return "/usr/lib/libreoffice/program";
}

bool IsInstalled(Module module, const fs::path& programFolder) {
    const char* library = module == Module::Writer ? "libswlo.so"
                          : module == Module::Calc ? "libsclo.so"
                                                   : "libsdlo.so";
    std::error_code error;
    return fs::is_regular_file(programFolder / library, error);
}

}  // namespace OfficeModules
