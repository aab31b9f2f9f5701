/*
 * Decides whether a host's viewer registration may change, and leaves the change itself to a
 * subclass. SwitchOn() and SwitchOff() ask for the installed component first and the console
 * user's state second, then call Apply() or Restore(). ReadState() resolves that user through
 * ConsoleUserToken() and opens the user's store through a ProfileHolder, in which it also creates
 * a missing value. The static lookups walk the installer's components and products by index until
 * a call does not succeed.
 */
#include "integrations/viewer_hosts/assist_host/previewer_switch.h"

#include <errno.h>
#include <unistd.h>

#include <mutex>

#include "common/errors/system_error.h"
#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "common/sessions/session_helpers.h"
#include "platform/installer_components/installer_components.h"
#include "services/conversion/service/profile_holder.h"

namespace {

using Platform::InstallerComponents;

std::mutex consoleMutex;
std::optional<uint32_t> consoleForTesting;

uint32_t ConsoleSession() {
    {
        // The lock covers just the override; it is released before the session helper is called.
        std::lock_guard<std::mutex> lock(consoleMutex);
        if (consoleForTesting)
            return *consoleForTesting;
    }
    return SessionHelpers::GetActiveConsoleSessionId();
}

// The user at the console. Without a console session (no login manager) the service's own
// user is the one at the console; another user's is refused, as only the system may act for
// another user.
uid_t ConsoleUserToken() {
    const uint32_t session = ConsoleSession();
    if (session == SessionHelpers::kNoSession)
        return ::geteuid();
    const UserToken::Handle token = UserToken::Query(session);
    // A console session without a user throws, and ReadState() turns that into state 1.
    if (!token)
        throw Common::SystemError(u"PreviewerSwitch", 60, ENXIO);
    return *token;
}

}  // namespace

PreviewerSwitch::PreviewerSwitch(std::u16string componentCode, std::u16string hostName)
    : componentCode_(std::move(componentCode)), hostName_(std::move(hostName)) {}

void PreviewerSwitch::SetConsoleSessionForTesting(std::optional<uint32_t> session) {
    std::lock_guard<std::mutex> lock(consoleMutex);
    consoleForTesting = session;
}

bool PreviewerSwitch::SwitchOn() {
    // The order matters: a host without its component returns before ReadState() could create a
    // state value for it.
    if (!IsComponentInstalled() || ReadState())
        return false;
    return Apply();
}

bool PreviewerSwitch::SwitchOff() {
    if (!IsComponentInstalled() || !ReadState())
        return false;
    return Restore();
}

bool PreviewerSwitch::IsComponentInstalled() {
    return FindInstalledComponent(componentCode_);
}

bool PreviewerSwitch::ReadState() {
    // Stays 1 when an exception comes before the read, so SwitchOn() does nothing and SwitchOff()
    // may go on.
    uint32_t state = 1;
    try {
        const uid_t token = ConsoleUserToken();
        ProfileHolder profile(token);
        if (!Registry::ReadDWORD(profile.HiveRoot(), kStateKey, hostName_, state))
            Registry::WriteDWORD(profile.HiveRoot(), kStateKey, hostName_, state);
    } catch (const Common::SystemError& error) {
        Logger::Instance().WriteLine(error.Message());
    }
    return state != 0;
}

bool PreviewerSwitch::FindInstalledComponent(const std::u16string& componentCode) {
    for (uint32_t index = 0;; ++index) {
        std::u16string code;
        if (InstallerComponents::EnumComponents(index, code) != InstallerComponents::kSuccess)
            return false;
        if (code == componentCode)
            return true;
    }
}

std::u16string PreviewerSwitch::GetInstalledProductName(const std::u16string& productCode) {
    return InstallerComponents::ProductName(productCode);
}

std::u16string PreviewerSwitch::GetProductComponentPath(const std::u16string& productName,
                                                        const std::u16string& componentCode) {
    for (uint32_t index = 0;; ++index) {
        std::u16string product;
        if (InstallerComponents::EnumProducts(index, product) != InstallerComponents::kSuccess)
            return {};
        // The first product with this name decides, even when its component path is empty.
        if (GetInstalledProductName(product) == productName)
            return InstallerComponents::ComponentPath(product, componentCode);
    }
}
