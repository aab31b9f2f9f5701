/*
 * Keeps a list of IDs in memory and mirrors it in a folder of certificate files: the constructor
 * loads, the destructor saves. Reading, writing and comparing certificates is left to the
 * OpenSSLInitializer instance. The two ends meet in loadedFrom_, which records the file behind an
 * ID, so that a save can delete that file once the ID has a new one, or carry the record over when
 * writing failed.
 */
#include "engine/security/signatures/signature_certificates.h"

#include <algorithm>
#include <system_error>

#include "engine/document/startup/pdf_core.h"
#include "engine/security/signatures/open_ssl_initializer.h"

namespace {

namespace fs = std::filesystem;

fs::path DefaultFolder() {
    const fs::path data = Core::PDFCore::GetAppDataDirectory();
    // Without an application data folder nothing is loaded or saved (never at the root).
    return data.empty() ? fs::path() : data / "Certificates";
}

// Sorting makes the load order follow the file names instead of the order in which the system
// lists them. A missing folder sets the error and gives an empty list, not an exception.
std::vector<fs::path> CertificateFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() == ".certificate" && it->is_regular_file(error)) {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

SignatureCertificates& SignatureCertificates::Instance() {
    static SignatureCertificates instance(DefaultFolder());
    return instance;
}

SignatureCertificates::SignatureCertificates(fs::path folder) : folder_(std::move(folder)) {
    Load();
}

SignatureCertificates::~SignatureCertificates() {
    try {
        Save();
    } catch (...) {
        // At process exit a list that cannot be saved stays as its files are.
    }
}

SignatureCertificates::Id SignatureCertificates::GetAt(int32_t index) const {
    return index >= 0 && index < GetCount() ? ids_[static_cast<size_t>(index)] : nullptr;
}

int32_t SignatureCertificates::IndexOf(const Id& id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : static_cast<int32_t>(it - ids_.begin());
}

// An ID without certificate equals nothing, not even itself, so it is reported as absent even when
// it is in the list.
bool SignatureCertificates::Find(const Id& id, int32_t& index) const {
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    for (size_t k = 0; k < ids_.size(); ++k) {
        if (crypto.IsSameCertificate(ids_[k], id)) {
            index = static_cast<int32_t>(k);
            return false;
        }
    }
    index = -1;
    return true;
}

int32_t SignatureCertificates::Add(const Id& id) {
    int32_t index = -1;
    // False means that an equal entry was found and index is already set; the object passed in is
    // then not stored.
    if (!Find(id, index)) {
        return index;
    }
    ids_.push_back(id);
    return GetCount() - 1;
}

void SignatureCertificates::Load() {
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    if (!folder_.empty()) {
        // IDs are appended without a search for equal ones, so two files with the same certificate
        // give two entries.
        for (const fs::path& path : CertificateFiles(folder_)) {
            if (Id id = crypto.LoadCertificateFile(path)) {
                ids_.push_back(id);
                loadedFrom_.emplace_back(id, path);
            }
        }
    }
    if (ids_.empty()) {
        auto id = std::make_shared<SignatureCertificate>();
        id->SetName(u"Test Certificate");
        // The default signer of every new signature field: a key of 2048 bits.
        id->SetKeyAlgorithm(1);
        crypto.CreateSelfSignedCertificate(id);
        ids_.push_back(id);
    }
}

void SignatureCertificates::Save() {
    if (ids_.empty() || folder_.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error) {
        return;
    }
    Core::OpenSSLInitializer& crypto = Core::OpenSSLInitializer::Instance();
    std::vector<fs::path> replaced;
    std::vector<std::pair<Id, fs::path>> written;
    // Carries the record of the old file into the next loadedFrom_, so that a later successful
    // save can still delete it. An ID that came from no file has no record to carry.
    const auto keepOld = [this, &written](const Id& id) {
        for (const auto& entry : loadedFrom_) {
            if (entry.first == id) {
                written.push_back(entry);
            }
        }
    };
    for (const Id& id : ids_) {
        if (!id->GetPassword().empty() || id->GetCertificate() == nullptr ||
            id->GetPrivateKey() == nullptr) {
            continue;
        }
        const std::string name = Core::PDFCore::CreateGuidString();
        if (name.empty()) {
            keepOld(id);
            continue;
        }
        // The new file is written whole, under a name outside the list, before it takes its
        // own; only then may the file the ID came from go.
        const fs::path target = folder_ / (name + ".certificate");
        // The extension of this name is ".new", so CertificateFiles() passes over a file left
        // behind by an interrupted save.
        const fs::path temporary = folder_ / (name + ".certificate.new");
        if (!crypto.SaveCertificateFile(id, temporary)) {
            fs::remove(temporary, error);
            keepOld(id);
            continue;
        }
        fs::rename(temporary, target, error);
        if (error) {
            fs::remove(temporary, error);
            keepOld(id);
            continue;
        }
        for (const auto& [loaded, path] : loadedFrom_) {
            if (loaded == id) {
                replaced.push_back(path);
            }
        }
        written.emplace_back(id, target);
    }
    // A file that gave no ID has no record in loadedFrom_, so it cannot be among these paths.
    for (const fs::path& path : replaced) {
        fs::remove(path, error);
    }
    // A later save replaces these files in turn.
    loadedFrom_ = std::move(written);
}
