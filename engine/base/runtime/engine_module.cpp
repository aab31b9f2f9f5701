/*
 * Finds a symbol by trying full module paths in order, first beside the running program and then
 * in the build's folder. A module that is missing, fails to open or lacks the symbol moves the
 * search on to the next path.
 */
#include "engine/base/runtime/engine_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/base/runtime/execution_log.h"

namespace Core {

namespace fs = std::filesystem;

void* FindModuleSymbol(const char* moduleName, const char* symbol) {
    std::vector<fs::path> candidates;
    std::error_code ec;
    // If the link cannot be read, the error code keeps this from throwing and the build's folder
    // alone is searched.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back(program.parent_path() / moduleName);
    }
    candidates.push_back(fs::path(VORLA_MODULE_DIR) / moduleName);
    for (const fs::path& candidate : candidates) {
        if (!fs::is_regular_file(candidate, ec)) {
            continue;
        }
        // Opening a module already open hands back the same one.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            continue;
        }
        if (void* found = ::dlsym(module, symbol)) {
            // The module is left open on purpose, as closing it could unmap the code behind the
            // pointer.
            return found;
        }
        ::dlclose(module);
    }
    (void)WriteExecutionLog(std::string("The module ") + moduleName + " cannot be opened");
    return nullptr;
}

}  // namespace Core
