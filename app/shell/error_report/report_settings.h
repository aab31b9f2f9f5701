#pragma once

#include <string>

namespace ErrorReport {

// Where problem reports go: deployment settings in "Problem Reports" below the shell's settings
// key ("Service", "Namespace", "Upload", "CA File"). None has a default: without the service
// address a report fails as an unreachable service does. Only https addresses are called.
struct ServiceSettings {
    // The bug-tracking web service (".../service.asmx") and its target namespace.
    std::string serviceAddress;
    std::string xmlNamespace;
    // The upload handler of the attached documents (".../AttachManager.ashx").
    std::string uploadAddress;
    // Certificate authorities that sign the services' certificates; empty for the system's.
    std::string caFile;
    // Seconds to connect, and the whole service call's limit in milliseconds.
    long connectTimeoutSeconds = 15;
    long callTimeoutMilliseconds = 60000;
    // An upload slower than lowSpeedBytes per second for lowSpeedSeconds is given up.
    long lowSpeedBytes = 64;
    long lowSpeedSeconds = 30;

    static ServiceSettings Read();
};

// "Software\Vorla Office Vovodoz\Settings\Problem Reports" under the current user.
extern const char16_t* const kSettingsKey;

}  // namespace ErrorReport
