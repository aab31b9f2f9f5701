#include "common/system/system_helpers.h"

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/utf8/utf8.h"

namespace SystemHelpers {

std::u16string GetCurrentUserName() {
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    while (true) {
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_name == nullptr)
            return {};
        return Platform::Utf8::Decode(found->pw_name);
    }
}

void ReturnFreedMemory() {
    malloc_trim(0);
}

}  // namespace SystemHelpers
