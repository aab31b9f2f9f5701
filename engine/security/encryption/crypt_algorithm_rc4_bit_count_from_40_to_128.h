#pragma once

#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_40.h"

namespace Core {

// Revision 3, and revision 4 with the crypt filter method V2: RC4 with a key of 40 to 128
// bits, 128 by default, and the revision 3 password algorithms (the checks of its base run
// them, comparing the first 16 bytes of U).
class CryptAlgorithmRC4BitCountFrom40To128 : public CryptAlgorithmRC4BitCount40 {
public:
    CryptAlgorithmRC4BitCountFrom40To128(const CryptParams& params, std::string documentId);
    ~CryptAlgorithmRC4BitCountFrom40To128() override;

    std::string ComputeUserValue(const std::string& password, const std::string& fileKey) override;
    std::string ComputeOwnerValue(const std::string& user, const std::string& owner) override;
    std::string ComputeFileKey(const std::string& password, const std::string& o) override;
    std::string ComputeOwnerKey(const std::string& user, const std::string& owner) override;

protected:
    std::string UnwrapOwnerValue(const std::string& ownerKey) override;
    size_t UserValueCheckLength() const override { return 16; }
};

}  // namespace Core
