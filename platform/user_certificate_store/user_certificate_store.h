#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Platform {

// The current user's certificate store: a folder "CertificateStore" in the engine's data
// folder, one DER certificate a file named by its SHA-256 fingerprint (64 hexadecimal digits
// and ".der"). Only certificates go in; keys stay with their owners.
class UserCertificateStore {
public:
    // The store in `dataFolder`/VOZ Uvozurir/CertificateStore; an empty folder means the user's
    // data folder ($XDG_DATA_HOME, else ~/.local/share).
    explicit UserCertificateStore(std::filesystem::path dataFolder = {});

    // Adds the certificate, replacing an existing copy (a new file renamed over it). False
    // when the store cannot be written or the bytes are empty.
    bool Add(const std::vector<uint8_t>& der) const;
    // Whether the store holds exactly these bytes.
    bool ContainsIdentical(const std::vector<uint8_t>& der) const;

    std::filesystem::path Folder() const { return folder_; }
    // The file a certificate is kept in.
    std::filesystem::path FileOf(const std::vector<uint8_t>& der) const;

private:
    std::filesystem::path folder_;
};

}  // namespace Platform
