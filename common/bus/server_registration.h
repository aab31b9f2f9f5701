#pragma once

#include <filesystem>
#include <string>

// How a server of the suite makes itself known: the bus activation file through which the
// session bus starts it at the first call, and its class keys in the settings store's classes
// root (the AppID key, the version-dependent and -independent ProgIDs and the class key with
// its local server path).
struct ServerRegistration {
    std::string busName;         // "org.vorla.PrintForge"
    std::u16string appId;        // "{...}"
    std::u16string appIdName;    // default value of the AppID key
    std::u16string programName;  // the key under "AppID" that names the AppID
    std::u16string classId;
    std::u16string typeLibrary;
    std::u16string progId;  // version-dependent, "X.Y.1"
    std::u16string versionIndependentProgId;
    std::u16string description;  // "ComPrintForge Class"

    // $XDG_DATA_HOME/dbus-1/services/<bus name>.service
    std::filesystem::path ActivationFile() const;
    // Writes the activation file for `program`; with a systemd unit, the bus asks systemd to
    // start that unit. False when it cannot be written.
    bool WriteActivationFile(const std::filesystem::path& program,
                             const std::string& systemdUnit = {}) const;
    bool RemoveActivationFile() const;

    // The class keys, the class key replaced whole; false when a value cannot be written.
    bool WriteClassKeys(const std::filesystem::path& program) const;
    // Removes them; the "AppID" and "CLSID" keys themselves stay.
    bool RemoveClassKeys() const;
};
