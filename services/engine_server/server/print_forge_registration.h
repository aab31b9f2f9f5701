#pragma once

#include "common/bus/server_registration.h"

// The engine server's activation file and class keys.
const ServerRegistration& PrintForgeRegistration();
