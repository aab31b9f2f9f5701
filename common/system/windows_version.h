#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

// One small code for the system the program runs on, so that callers compare codes instead of
// version numbers. The codes are ordered: 0 not determined, 1 to 13 the systems of the tables,
// 14 any system newer than those (or missing from the table consulted). This system reports
// itself as an NT workstation of a version past the tables, so it is code 14 and passes every
// "newer than" test.
class WindowsVersion {
public:
    // The platform kinds of the version record.
    static constexpr uint32_t kPlatformWindows = 1;  // The Windows 95 family.
    static constexpr uint32_t kPlatformNT = 2;
    // Product types.
    static constexpr uint8_t kWorkstation = 1;
    static constexpr uint8_t kDomainController = 2;
    static constexpr uint8_t kServer = 3;
    // The sizes of the basic and the extended record, as the query expects them.
    static constexpr uint32_t kBasicRecordSize = 276;
    static constexpr uint32_t kExtendedRecordSize = 284;

    struct VersionInfo {
        uint32_t size = 0;
        uint32_t majorVersion = 0;
        uint32_t minorVersion = 0;
        uint32_t buildNumber = 0;
        uint32_t platformId = 0;
        char16_t servicePack[128] = {};
        uint16_t servicePackMajor = 0;
        uint16_t servicePackMinor = 0;
        uint16_t suiteMask = 0;
        uint8_t productType = 0;
        uint8_t reserved = 0;
    };

    // Fills the record as far as its size field asks (basic or extended); false on failure.
    using VersionQuery = std::function<bool(VersionInfo&)>;

    // Detects the running system.
    WindowsVersion();
    // Detects with another query: for tests with given records.
    explicit WindowsVersion(VersionQuery query);

    uint32_t GetVersion() const noexcept { return version_; }
    // 0 unknown, 1 NT, 2 Windows 95 family.
    uint32_t GetPlatform() const noexcept { return platform_; }
    uint16_t GetServicePackMajor() const noexcept { return info_.servicePackMajor; }
    uint16_t GetServicePackMinor() const noexcept { return info_.servicePackMinor; }
    const VersionInfo& GetVersionInfo() const noexcept { return info_; }

    // What this system answers: an NT workstation 10.0, extended record included.
    static bool QueryThisSystem(VersionInfo& info);

private:
    using Table = std::map<std::pair<uint32_t, uint32_t>, uint32_t>;

    void Classify();

    Table workstations_;
    Table servers_;
    Table windows95_;
    VersionInfo info_;
    uint32_t version_ = 0;
    uint32_t platform_ = 0;
};
