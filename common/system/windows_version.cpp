#include "common/system/windows_version.h"

namespace {

constexpr uint32_t kNotInTable = 14;

}  // namespace

WindowsVersion::WindowsVersion() : WindowsVersion(&WindowsVersion::QueryThisSystem) {}

WindowsVersion::WindowsVersion(VersionQuery query)
    : workstations_{{{3, 51}, 4}, {{4, 0}, 5},  {{5, 0}, 6},
                    {{5, 1}, 8},  {{6, 0}, 10}, {{6, 1}, 13}},
      servers_{{{5, 0}, 7}, {{5, 2}, 9}, {{6, 0}, 11}, {{6, 1}, 12}},
      windows95_{{{4, 0}, 1}, {{4, 10}, 2}, {{4, 90}, 3}} {
    info_ = VersionInfo();
    info_.size = kBasicRecordSize;
    if (query(info_))
        Classify();
    // The extended record (product type, service pack) exists from Windows 2000 on.
    if (version_ > 5) {
        VersionInfo extended;
        extended.size = kExtendedRecordSize;
        if (query(extended)) {
            info_ = extended;
            Classify();
        }
    }
}

bool WindowsVersion::QueryThisSystem(VersionInfo& info) {
    if (info.size != kBasicRecordSize && info.size != kExtendedRecordSize)
        return false;
    const uint32_t size = info.size;
    info = VersionInfo();
    info.size = size;
    info.majorVersion = 10;
    info.minorVersion = 0;
    info.platformId = kPlatformNT;
    if (size == kExtendedRecordSize)
        info.productType = kWorkstation;
    return true;
}

void WindowsVersion::Classify() {
    const Table* table = nullptr;
    if (info_.platformId == kPlatformWindows) {
        platform_ = 2;
        table = &windows95_;
    } else if (info_.platformId == kPlatformNT) {
        platform_ = 1;
        const bool server = info_.productType == kServer || info_.productType == kDomainController;
        table = server ? &servers_ : &workstations_;
    } else {
        platform_ = 0;
        version_ = 0;
        return;
    }
    auto it = table->find({info_.majorVersion, info_.minorVersion});
    version_ = it == table->end() ? kNotInTable : it->second;
}
