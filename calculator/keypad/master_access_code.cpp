/*
 * Keeps a four-digit code as salted hash text in the registry and checks entered numbers against
 * it. Set and Matches both build that text through StoredForm, so a change to its layout makes
 * codes already stored stop matching.
 */
#include "calculator/keypad/master_access_code.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

#include "common/registry/registry.h"

namespace TillCalc {
namespace {

constexpr std::u16string_view kKey = u"Software\\TillCalc";
constexpr std::u16string_view kValue = u"MasterAccessCode";

// Writes the high half of each byte first and keeps leading zeros, so the byte 15 becomes "0f" and
// 16 salt bytes become 32 characters.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return Hex(digest, length);
}

// A failed read looks the same as no code: both give empty text. Narrowing character by character
// loses nothing, since the stored form is plain ASCII.
std::string Stored() {
    std::u16string text;
    if (!Registry::ReadString(HKEY_LOCAL_MACHINE, kKey, kValue, text))
        return {};
    return std::string(text.begin(), text.end());
}

}  // namespace

// A leading zero is refused because Matches receives an int: "0123" would come back as "123" and
// could not match.
bool MasterAccessCode::IsValid(std::string_view code) {
    if (code.size() != 4 || code[0] == '0')
        return false;
    for (char c : code) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The hash covers the salt's hex text followed by the code, not the raw salt bytes; salt "ab" and
// code "1234" hash "ab1234".
std::string MasterAccessCode::StoredForm(std::string_view salt, std::string_view code) {
    std::string input(salt);
    input += code;
    return "sha256:" + std::string(salt) + ":" + Sha256Hex(input);
}

bool MasterAccessCode::Set(std::string_view code) {
    if (!IsValid(code))
        return false;
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1)
        return false;
    std::string form = StoredForm(Hex(salt, sizeof salt), code);
    return Registry::WriteString(HKEY_LOCAL_MACHINE, kKey, kValue,
                                 std::u16string(form.begin(), form.end()));
}

bool MasterAccessCode::IsSet() {
    return !Stored().empty();
}

bool MasterAccessCode::Matches(int password) {
    std::string stored = Stored();
    constexpr std::string_view kPrefix = "sha256:";
    if (!stored.starts_with(kPrefix))
        return false;
    // The search starts after the prefix because the prefix itself ends in a colon.
    std::size_t colon = stored.find(':', kPrefix.size());
    if (colon == std::string::npos)
        return false;
    std::string salt = stored.substr(kPrefix.size(), colon - kPrefix.size());
    std::string code = std::to_string(password);
    if (!IsValid(code))
        return false;
    std::string expected = StoredForm(salt, code);
    // The sizes must agree first, since the comparison reads stored.size() bytes from both.
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    return expected.size() == stored.size() &&
           CRYPTO_memcmp(expected.data(), stored.data(), stored.size()) == 0;
}

}  // namespace TillCalc
