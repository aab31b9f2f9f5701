#include "common/system/path_helpers.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "common/strings/native_path.h"

namespace PathHelpers {
namespace {

// The program file's path; readlink says nothing of the length, so grow until it fits.
std::string ProgramFile() {
    std::vector<char> buffer(260);
    while (true) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length <= 0)
            return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() + 260);
    }
}

}  // namespace

std::u16string GetModuleFileName(void* module) {
    std::string path;
    if (module == nullptr) {
        path = ProgramFile();
    } else {
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
            // The program's own entry has no name.
            path = map->l_name != nullptr && *map->l_name != '\0' ? map->l_name : ProgramFile();
        }
    }
    if (path.empty())
        throw std::runtime_error("PathHelpers::GetModuleFileName fail");
    return StringHelpers::FromNativePath(path);
}

std::u16string GetModuleDirectory(void* module) {
    std::u16string path = GetModuleFileName(module);
    const std::size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

}  // namespace PathHelpers
