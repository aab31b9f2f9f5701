/*
 * Selects the revision 3 form of the password algorithms for the checks inherited from the 40-bit
 * class. The overrides pass true for revision3 to the shared helpers of the base, so the two
 * revisions differ here by that flag and the default key length.
 */
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"

namespace Core {

// 16 bytes apply only when the parameters give length 0; a length of 5 stays 5.
CryptAlgorithmRC4BitCountFrom40To128::CryptAlgorithmRC4BitCountFrom40To128(
    const CryptParams& params, std::string documentId)
    : CryptAlgorithmRC4BitCount40(params, std::move(documentId), 16) {}

CryptAlgorithmRC4BitCountFrom40To128::~CryptAlgorithmRC4BitCountFrom40To128() = default;

std::string CryptAlgorithmRC4BitCountFrom40To128::ComputeUserValue(const std::string& /*password*/,
                                                                   const std::string& fileKey) {
    // The password is ignored because it has already entered fileKey.
    return UserValue(fileKey, true);
}

std::string CryptAlgorithmRC4BitCountFrom40To128::ComputeOwnerValue(const std::string& user,
                                                                    const std::string& owner) {
    return OwnerValue(user, owner, true);
}

std::string CryptAlgorithmRC4BitCountFrom40To128::ComputeFileKey(const std::string& password,
                                                                 const std::string& o) {
    return FileKey(password, o, true);
}

std::string CryptAlgorithmRC4BitCountFrom40To128::ComputeOwnerKey(const std::string& user,
                                                                  const std::string& owner) {
    return OwnerKey(user, owner, true);
}

std::string CryptAlgorithmRC4BitCountFrom40To128::UnwrapOwnerValue(const std::string& ownerKey) {
    return Unwrap(ownerKey, true);
}

}  // namespace Core
