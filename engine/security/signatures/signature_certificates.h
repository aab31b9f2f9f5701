#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/security/signatures/signature_certificate.h"

// The user's digital IDs, kept as certificate files in the folder "Certificates" of the
// engine's application data folder: loaded when first used, saved at process exit.
class SignatureCertificates {
public:
    using Id = std::shared_ptr<SignatureCertificate>;

    // The process's list, loaded on the first call, saved when the process ends.
    static SignatureCertificates& Instance();

    // A list over a certificate folder of its own (empty: none), loaded at once; for hosts
    // and tests. The process's list uses the application data folder.
    explicit SignatureCertificates(std::filesystem::path folder);
    ~SignatureCertificates();
    SignatureCertificates(const SignatureCertificates&) = delete;
    SignatureCertificates& operator=(const SignatureCertificates&) = delete;

    int32_t GetCount() const { return static_cast<int32_t>(ids_.size()); }
    // Empty for an index below 0 or not below the count.
    Id GetAt(int32_t index) const;
    // The index of this very object; -1 when absent.
    int32_t IndexOf(const Id& id) const;
    // Sets the index of the first equal entry and answers false; -1 and true when none.
    bool Find(const Id& id, int32_t& index) const;
    // The index of an equal entry, the list unchanged; else the ID appended, its new index.
    int32_t Add(const Id& id);

    // From the folder; an empty list afterwards gets the "Test Certificate".
    void Load();
    // To the folder: a new file for every ID without password that has its key material, and
    // only then the loaded files that were written again are deleted. Files that gave no ID,
    // and IDs whose file could not be written, keep their old files.
    void Save();

    const std::filesystem::path& GetFolder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::vector<Id> ids_;
    // The file each loaded ID came from.
    std::vector<std::pair<Id, std::filesystem::path>> loadedFrom_;
};
