// Feeds arbitrary encryption parameters, passwords and data to the crypt algorithms: password
// checks on stored values they did not make, decryption of arbitrary bytes, and the round trip
// of new security, which must give the data back.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/security/encryption/crypt_algorithm_aes_bit_count_128.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_256.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_40.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"

namespace {

// Splits the input into fixed parameter bytes, length-prefixed pieces and a payload, then runs two
// stages on them. The first checks the password against the stored values as given and decrypts
// the payload if it is accepted. The second sets known passwords on a copy of the parameters,
// computes new values, and requires the payload to survive encryption and decryption. A logic
// error ends the run quietly; a mismatch aborts.
struct Reader {
    const uint8_t* data;
    size_t size;
    // A piece whose length is the next byte.
    std::string Piece() {
        if (size == 0) {
            return {};
        }
        // Clamped to what follows the length byte: for the bytes 5, 'a', 'b' the length is min(5,
        // 2) = 2, giving "ab" and leaving size 0. Later pieces are then empty.
        const size_t length = std::min<size_t>(data[0], size - 1);
        std::string piece(reinterpret_cast<const char*>(data + 1), length);
        data += length + 1;
        size -= length + 1;
        return piece;
    }
};

std::unique_ptr<Core::CryptAlgorithm> Make(const Core::CryptParams& params, const std::string& id) {
    switch (params.GetAlgorithmType()) {
        case Core::kCryptRc4BitCount40:
            return std::make_unique<Core::CryptAlgorithmRC4BitCount40>(params, id);
        case Core::kCryptRc4BitCountFrom40To128:
            return std::make_unique<Core::CryptAlgorithmRC4BitCountFrom40To128>(params, id);
        case Core::kCryptAesBitCount128:
            return std::make_unique<Core::CryptAlgorithmAesBitCount128>(params, id);
        case Core::kCryptAesBitCount256:
            return std::make_unique<Core::CryptAlgorithmAesBitCount256>(params);
    }
    return nullptr;
}

// Both directions pass the same 7 and 0, so a round trip differs only in direction. The buffer
// returned in out belongs to this function and is released with free.
void Cipher(Core::CryptAlgorithm& algorithm, const std::string& data, bool encrypt,
            std::string& result) {
    uint8_t* out = nullptr;
    int32_t outSize = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    const auto size = static_cast<int32_t>(data.size());
    if (encrypt) {
        algorithm.Encrypt(bytes, size, out, outSize, 7, 0);
    } else {
        algorithm.Decrypt(bytes, size, out, outSize, 7, 0);
    }
    // The explicit length keeps zero bytes in the data. A null out is valid only with outSize 0.
    result.assign(out == nullptr ? "" : reinterpret_cast<const char*>(out),
                  static_cast<size_t>(outSize));
    std::free(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Four single-byte parameters and the four bytes of P take the first 8.
    if (size < 8) {
        return 0;
    }
    Core::CryptParams params;
    params.SetR(2 + data[0] % 5);  // 6 is refused
    params.SetCFM(data[1] % 2 == 0 ? "V2" : "AESV2");
    // The signed cast lets negative lengths through: the range is -39 to 39, and byte 200 becomes
    // -56, then -16.
    params.SetKeyLength(static_cast<int8_t>(data[2]) % 40);
    params.SetEncryptMetadata(data[3] % 2 == 0);
    int32_t p = 0;
    // Copied bytewise because data + 4 need not be aligned for an int32_t.
    std::memcpy(&p, data + 4, 4);
    params.SetP(p);
    Reader reader{data + 8, size - 8};
    params.SetU(reader.Piece());
    params.SetO(reader.Piece());
    params.SetUE(reader.Piece());
    params.SetOE(reader.Piece());
    params.SetPerms(reader.Piece());
    const std::string id = reader.Piece();
    const std::string password = reader.Piece();
    // Must follow the last Piece call, as it takes whatever the reader has left.
    const std::string payload(reinterpret_cast<const char*>(reader.data), reader.size);
    const std::u16string widePassword(password.begin(), password.end());

    try {
        std::unique_ptr<Core::CryptAlgorithm> stored = Make(params, id);
        stored->CheckOwnerPassword(widePassword);
        // The owner password is tried only when the user check refuses, and decryption needs one
        // of them to succeed.
        if (stored->CheckUserPassword(widePassword) ||
            stored->OpenWithOwnerPassword(widePassword)) {
            std::string plain;
            // Caught here so that a failed decryption does not skip the second stage.
            try {
                Cipher(*stored, payload, false, plain);
            } catch (const std::runtime_error&) {
                // AES data whose length is not a multiple of 16.
            }
        }

        Core::CryptParams fresh = params;
        fresh.SetUserPassword(widePassword);
        fresh.SetOwnerPassword(u"owner");
        std::unique_ptr<Core::CryptAlgorithm> secured = Make(fresh, id);
        secured->ComputeSecurityValues();
        std::string encrypted;
        std::string decrypted;
        Cipher(*secured, payload, true, encrypted);
        Cipher(*secured, encrypted, false, decrypted);
        if (decrypted != payload) {
            std::abort();
        }
        Core::CryptParams reread = secured->GetParams();
        // Replaces the passwords set on fresh, so the rebuilt algorithm must accept widePassword
        // from the computed values.
        reread.SetUserPassword(u"");
        reread.SetOwnerPassword(u"");
        if (!Make(reread, id)->CheckUserPassword(widePassword)) {
            std::abort();
        }
    } catch (const std::logic_error&) {
        // A revision or key length the algorithms refuse.
    }
    return 0;
}
