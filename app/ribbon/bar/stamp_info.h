#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Core {
class Document;
}

// The record of one stamp of the stamps gallery: its kind (0 business, 1 custom, 2 dynamic),
// the name shown as caption and tooltip, and the file of a user's stamp (empty for business
// stamps).
struct StampInfo {
    static constexpr int32_t kBusiness = 0;
    static constexpr int32_t kCustom = 1;
    static constexpr int32_t kDynamic = 2;

    explicit StampInfo(int32_t kind) : kind(kind) {}
    virtual ~StampInfo() = default;
    StampInfo(const StampInfo&) = delete;
    StampInfo& operator=(const StampInfo&) = delete;

    int32_t kind;
    std::u16string name;
    std::u16string path;
};

// One of the eighteen built-in stamps; its type is the standard stamp type of the stamp
// annotation.
struct StampInfoBusiness : StampInfo {
    StampInfoBusiness(std::u16string stampName, int32_t stampType)
        : StampInfo(kBusiness), type(stampType) {
        name = std::move(stampName);
    }
    int32_t type;
};

// A stamp the user saved as a PDF file. The loading thread fills name, path and document of a
// record that the gallery already shows, so whoever reads or writes them takes the lock.
struct StampInfoUser : StampInfo {
    using StampInfo::StampInfo;

    // The loaded stamp file; the pointer shares the ownership of the whole document that holds
    // it. Empty until the file is loaded.
    std::shared_ptr<Core::Document> document;
    // Set once a loaded file went into the record, even one without a title, so that the next
    // file takes the next record.
    bool filled = false;
    std::recursive_mutex lock;
};

struct StampInfoCustom : StampInfoUser {
    StampInfoCustom() : StampInfoUser(kCustom) {}
};

struct StampInfoDynamic : StampInfoUser {
    StampInfoDynamic() : StampInfoUser(kDynamic) {}
};
