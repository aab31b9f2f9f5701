#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Platform {

// Protects data for the current user, as the system's user data protection does elsewhere:
// AES-256-GCM under a 32-byte key of the user's own, kept in the settings folder (mode 0600 in
// a 0700 folder) and made on first use from the system's random generator. It guards against
// other users and against copies of the data taken elsewhere, not against the user's own
// processes. A key file of another owner, or open to group or others, is refused.
//
// Envelope: the mark "VZDP", version 1, a 12-byte nonce, the ciphertext and the 16-byte tag.
class UserDataProtector {
public:
    // The key file in `settingsFolder`/VOZ Uvozurir; an empty folder means the user's settings
    // folder ($XDG_CONFIG_HOME, else ~/.config).
    explicit UserDataProtector(std::filesystem::path settingsFolder = {});

    // The protected envelope; nullopt when the key cannot be had or ciphering fails.
    std::optional<std::vector<uint8_t>> Protect(const std::vector<uint8_t>& data) const;
    // The data of an envelope made by Protect with this user's key; nullopt for anything else
    // (not an envelope, another key, altered bytes).
    std::optional<std::vector<uint8_t>> Unprotect(const std::vector<uint8_t>& envelope) const;
    // Whether the bytes begin as an envelope does.
    static bool IsEnvelope(const std::vector<uint8_t>& bytes);

    std::filesystem::path KeyFile() const { return keyFile_; }

private:
    // The key, made when the file is missing; nullopt when it is refused or cannot be made.
    std::optional<std::vector<uint8_t>> LoadKey() const;

    std::filesystem::path keyFile_;
};

}  // namespace Platform
