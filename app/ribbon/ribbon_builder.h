#pragma once

#include <cstdint>
#include <vector>

class PDFRibbonBar;

// The process-wide builder of the ribbon. Until the ribbon bar is built it keeps what the
// custom tab holds, so that the custom tab editor and its stored list work on their own.
class RibbonBuilder {
public:
    static RibbonBuilder& Instance();

    // The ribbon bar; none until it is built (and none in hidden mode).
    PDFRibbonBar* GetRibbon() const noexcept { return ribbon_; }

    // The commands of the custom group, in order.
    std::vector<uint32_t> GetCustomCommands() const { return customCommands_; }
    // The custom group from a list: commands the registry does not know are left out; an empty
    // list removes the group.
    void RebuildCustomGroup(const std::vector<uint32_t>& commands);
    bool HasCustomGroup() const noexcept { return !customCommands_.empty(); }

private:
    RibbonBuilder() = default;

    PDFRibbonBar* ribbon_ = nullptr;
    std::vector<uint32_t> customCommands_;
};
