/*
 * Stores certificates as files named after a hash of their own bytes, so no index is needed: Add
 * and ContainsIdentical both find the file through FileOf. The object holds only the folder path,
 * and each call goes to the disk.
 */
#include "platform/user_certificate_store/user_certificate_store.h"

#include <fcntl.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/shell_folders/shell_folders.h"

namespace Platform {

namespace fs = std::filesystem;

UserCertificateStore::UserCertificateStore(fs::path dataFolder) {
    if (dataFolder.empty()) {
        dataFolder = DataHomeFolder();
    }
    // When no data folder is known, folder_ stays empty, and Add and ContainsIdentical answer
    // false.
    if (!dataFolder.empty()) {
        folder_ = dataFolder / "VOZ Uvozurir" / "CertificateStore";
    }
}

fs::path UserCertificateStore::FileOf(const std::vector<uint8_t>& der) const {
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(der.data(), der.size(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name;
    for (uint8_t byte : digest) {
        // High half first: the byte 0xA3 becomes "a3".
        name.push_back(kDigits[byte >> 4]);
        name.push_back(kDigits[byte & 15]);
    }
    return folder_ / (name + ".der");
}

bool UserCertificateStore::Add(const std::vector<uint8_t>& der) const {
    if (folder_.empty() || der.empty()) {
        return false;
    }
    std::error_code error;
    // The error is not looked at here; if the folder is missing, the open below fails.
    fs::create_directories(folder_, error);
    const fs::path target = FileOf(der);
    // In the same folder as the target, so the rename stays within one file system and swaps the
    // file in one step.
    const fs::path temporary = target.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::write(fd, der.data(), der.size()) == static_cast<ssize_t>(der.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool UserCertificateStore::ContainsIdentical(const std::vector<uint8_t>& der) const {
    if (folder_.empty() || der.empty()) {
        return false;
    }
    std::ifstream file(FileOf(der), std::ios::binary);
    if (!file) {
        return false;
    }
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(file), {}};
    // Compares the contents as well as the name, so a damaged or cut-off file does not count.
    return stored == der;
}

}  // namespace Platform
