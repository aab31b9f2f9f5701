#include "integrations/office/common/host_version.h"

#include <charconv>

namespace OfficeCommon {

int MajorVersion(std::string_view version) {
    const std::string_view first = version.substr(0, version.find('.'));
    int major = -1;
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), major);
    if (error != std::errc() || end != first.data() + first.size() || first.empty() || major < 0)
        return -1;
    return major;
}

HostMode ChooseHostMode(int majorVersion, bool tabbedInterface) {
    if (majorVersion < kLowestMajorVersion)
        return HostMode::Refused;
    return tabbedInterface ? HostMode::Ribbon : HostMode::CommandBar;
}

}  // namespace OfficeCommon
