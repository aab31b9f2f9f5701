#pragma once

#include <string>

namespace sdbus {
class IConnection;
}

namespace Common::Bus {

// The unique name of the connection that owns `name` on the bus (a unique name owns itself
// while its connection lives); empty when nobody owns it. Throws sdbus::Error when the bus
// does not answer.
std::string NameOwner(sdbus::IConnection& connection, const std::string& name);

}  // namespace Common::Bus
