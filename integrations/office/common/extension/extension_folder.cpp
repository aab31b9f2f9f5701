/*
 * Asks the dynamic loader which library holds this very function and returns that library's
 * folder, or an empty path when it cannot tell.
 */
#include "integrations/office/common/extension/extension_folder.h"

#include <dlfcn.h>

namespace OfficeExtension {

std::filesystem::path ExtensionFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ExtensionFolder), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

}  // namespace OfficeExtension
