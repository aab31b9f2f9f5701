#include "services/conversion/service/account.h"

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "common/errors/system_error.h"
#include "platform/utf8/utf8.h"

Account::Account(uid_t token) : token_(token) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    const int error = ::getpwuid_r(token, &entry, buffer.data(), buffer.size(), &found);
    if (error != 0 || found == nullptr)
        throw Common::SystemError(u"Account", 62, error != 0 ? error : ENOENT);
    userName_ = Platform::Utf8::Decode(entry.pw_name);
    home_ = entry.pw_dir != nullptr ? entry.pw_dir : "";
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        domainName_ = Platform::Utf8::Decode(host);
}
