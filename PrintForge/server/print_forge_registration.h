#pragma once

#include "Common/bus/server_registration.h"

// The engine server's activation file and class keys.
const ServerRegistration& PrintForgeRegistration();
