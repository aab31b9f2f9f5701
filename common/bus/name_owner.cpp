#include "common/bus/name_owner.h"

#include <sdbus-c++/sdbus-c++.h>

namespace Common::Bus {

std::string NameOwner(sdbus::IConnection& connection, const std::string& name) {
    auto bus = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    std::string owner;
    try {
        bus->callMethod("GetNameOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(name)
            .storeResultsTo(owner);
    } catch (const sdbus::Error& error) {
        if (error.getName() == "org.freedesktop.DBus.Error.NameHasNoOwner")
            return {};
        throw;
    }
    return owner;
}

}  // namespace Common::Bus
