// The crypt algorithms of revisions 2 to 5 on parameters made here: key lengths, the password
// checks, and the ciphering of strings and streams with its edge cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "base/engine_module.h"
#include "security/aes_cipher.h"
#include "security/cipher_test_util.h"
#include "security/crypt_algorithm_aes_bit_count_128.h"
#include "security/crypt_algorithm_aes_bit_count_256.h"
#include "security/crypt_algorithm_rc4_bit_count_40.h"
#include "security/crypt_algorithm_rc4_bit_count_from_40_to_128.h"
#include "sha256_module/sha256_module.h"

namespace Core {
namespace {

using Testing::Bytes;

// Sixteen bytes, the length ID strings usually have; the test of longer IDs builds on it.
const std::string kId = Testing::FromHex("0123456789abcdef0011223344556677");

// What an algorithm made of some bytes, freed with the matching free.
struct Output {
    // The algorithm sets both through references, so they must start out null and zero: several
    // tests check that a call left them untouched.
    uint8_t* data = nullptr;
    int32_t size = 0;
    // Freeing null does nothing, so an Output that was never filled is fine.
    ~Output() { std::free(data); }
    std::string Text() const {
        return data == nullptr ? std::string() : std::string(reinterpret_cast<char*>(data), size);
    }
};

// Only R, the passwords and the key length are set; P, the CFM and EncryptMetadata keep the
// defaults of CryptParams. Length 0 leaves the choice of key length to the algorithm.
CryptParams Params(int32_t r, std::u16string user, std::u16string owner, int32_t length = 0) {
    CryptParams params;
    params.SetR(r);
    params.SetUserPassword(std::move(user));
    params.SetOwnerPassword(std::move(owner));
    params.SetKeyLength(length);
    return params;
}

// Parameters as a file would hold them after new security was computed from these passwords:
// the O, U and so on, without the passwords.
CryptParams Secured(CryptAlgorithm& algorithm) {
    algorithm.ComputeSecurityValues();
    // A copy, so emptying the passwords below leaves the algorithm itself with its passwords and
    // file key, which tests later compare with a reader's.
    CryptParams stored = algorithm.GetParams();
    stored.SetUserPassword(u"");
    stored.SetOwnerPassword(u"");
    return stored;
}

// Builds the class that R and the CFM select. The constructors check the key length, so a bad one
// throws from here, as does GetAlgorithmType for a revision it does not know.
std::unique_ptr<CryptAlgorithm> Make(const CryptParams& params) {
    switch (params.GetAlgorithmType()) {
        case kCryptRc4BitCount40:
            return std::make_unique<CryptAlgorithmRC4BitCount40>(params, kId);
        case kCryptRc4BitCountFrom40To128:
            return std::make_unique<CryptAlgorithmRC4BitCountFrom40To128>(params, kId);
        case kCryptAesBitCount128:
            return std::make_unique<CryptAlgorithmAesBitCount128>(params, kId);
        case kCryptAesBitCount256:
            // AES-256 takes no ID: its keys do not depend on one.
            return std::make_unique<CryptAlgorithmAesBitCount256>(params);
    }
    return nullptr;
}

TEST(CryptParamsTest, DefaultsAndAlgorithmTypes) {
    const CryptParams defaults;
    EXPECT_EQ(defaults.GetR(), 5);
    EXPECT_EQ(defaults.GetP(), -1028);
    EXPECT_TRUE(defaults.GetEncryptMetadata());
    EXPECT_EQ(defaults.GetKeyLength(), 0);
    EXPECT_FALSE(defaults.HasPassword());
    // The CFM counts at R 4 only: R 3 stays RC4 even with AESV2, while at R 4 V2 selects RC4 and
    // both AESV2 and an empty CFM select AES-128.
    const struct {
        int32_t r;
        const char* cfm;
        CryptAlgorithmType type;
    } cases[] = {{2, "", kCryptRc4BitCount40},
                 {3, "AESV2", kCryptRc4BitCountFrom40To128},
                 {4, "V2", kCryptRc4BitCountFrom40To128},
                 {4, "", kCryptAesBitCount128},
                 {4, "AESV2", kCryptAesBitCount128},
                 {5, "", kCryptAesBitCount256}};
    for (const auto& c : cases) {
        CryptParams params;
        params.SetR(c.r);
        params.SetCFM(c.cfm);
        EXPECT_EQ(params.GetAlgorithmType(), c.type) << c.r << " " << c.cfm;
    }
    // 1 and 6 lie just outside the supported range of 2 to 5; 0 and -1 are further out.
    for (int32_t r : {0, 1, 6, -1}) {
        CryptParams params;
        params.SetR(r);
        // Caught by hand rather than with EXPECT_THROW, because the message and the revision
        // carried by the exception are checked too.
        try {
            params.GetAlgorithmType();
            ADD_FAILURE() << r;
        } catch (const UnsupportedCryptRevision& e) {
            EXPECT_STREQ(e.what(), "Unsupported CryptAlgorithm type");
            EXPECT_EQ(e.GetRevision(), r);
        }
    }
    CryptParams params;
    // Type 1 turns into R 3. Type 7 stands for no algorithm and leaves R at 3.
    params.SetAlgorithmType(1);
    EXPECT_EQ(params.GetR(), 3);
    params.SetAlgorithmType(7);
    EXPECT_EQ(params.GetR(), 3);
    // One of the two passwords is enough for HasPassword; the user password is still empty here.
    params.SetOwnerPassword(u"o");
    EXPECT_TRUE(params.HasPassword());
}

TEST(CryptAlgorithmTest, KeyLengthsOfTheRevisions) {
    // Lengths are in bytes and 0 asks for the default: 5 bytes (40 bits) at R 2, 16 at R 3 and 4,
    // 32 at R 5. An explicit length wins, so R 2 with 16 gives a 16-byte key.
    const struct {
        int32_t r;
        int32_t length;
        size_t key;
    } cases[] = {{2, 0, 5}, {2, 16, 16}, {3, 0, 16}, {3, 5, 5}, {4, 0, 16}, {5, 0, 32}};
    for (const auto& c : cases) {
        auto algorithm = Make(Params(c.r, u"u", u"o", c.length));
        algorithm->ComputeSecurityValues();
        EXPECT_EQ(algorithm->GetFileKey().size(), c.key) << c.r << " " << c.length;
        // O is 32 bytes up to R 4. At R 5 it is 48: a 32-byte hash followed by two salts of 8
        // bytes each.
        EXPECT_EQ(algorithm->GetParams().GetO().size(), c.r == 5 ? 48u : 32u);
    }
    // 17 is one byte above the longest RC4 key. A negative length is refused as well, not taken
    // for the default.
    for (int32_t length : {17, 32, -1}) {
        EXPECT_THROW(Make(Params(3, u"u", u"o", length)), std::logic_error) << length;
    }
    // Sixteen bytes suit the other revisions, but a 256-bit key needs 32.
    EXPECT_THROW(Make(Params(5, u"u", u"o", 16)), std::logic_error);
}

TEST(CryptAlgorithmTest, PasswordsOpenWhatTheySecured) {
    for (int32_t r : {2, 3, 4, 5}) {
        // The ü makes the check cover the conversion of a character outside ASCII, both when
        // securing and when checking.
        auto maker = Make(Params(r, u"user ü", u"owner"));
        const CryptParams stored = Secured(*maker);
        // The reader starts from the stored values alone, as for a file just loaded; what it
        // learns later must come from the password it is given.
        auto reader = Make(stored);
        EXPECT_FALSE(reader->HasFileKey());
        EXPECT_FALSE(reader->CheckUserPassword(u"owner")) << r;
        EXPECT_FALSE(reader->CheckUserPassword(u"wrong")) << r;
        // A wrong password changes nothing.
        EXPECT_FALSE(reader->HasFileKey());
        EXPECT_TRUE(reader->GetParams().GetUserPassword().empty());
        EXPECT_TRUE(reader->CheckUserPassword(u"user ü")) << r;
        // A successful user check does more than answer: it recovers the maker's file key and
        // stores the password in the reader's parameters.
        EXPECT_EQ(reader->GetFileKey(), maker->GetFileKey());
        EXPECT_EQ(reader->GetParams().GetUserPassword(), u"user ü");
        EXPECT_FALSE(reader->CheckOwnerPassword(u"user"));
        EXPECT_TRUE(reader->CheckOwnerPassword(u"owner")) << r;
        EXPECT_EQ(reader->GetParams().GetOwnerPassword(), u"owner");

        // The owner password opens a document too, and brings the user password with it where
        // O holds it.
        auto owner = Make(stored);
        // Needs a fresh reader, since the one above already has its file key. A refused password
        // must leave it without one.
        EXPECT_FALSE(owner->OpenWithOwnerPassword(u"user"));
        EXPECT_FALSE(owner->HasFileKey());
        EXPECT_TRUE(owner->OpenWithOwnerPassword(u"owner")) << r;
        EXPECT_EQ(owner->GetFileKey(), maker->GetFileKey());
        EXPECT_EQ(owner->GetParams().GetOwnerPassword(), u"owner");
        // Up to R 4, O is the user password enciphered with a key made from the owner password, so
        // it can be read back. At R 5, O holds a hash, from which nothing can be recovered.
        if (r < 5) {
            EXPECT_EQ(owner->GetParams().GetUserPassword(), u"user ü");
        }
    }
}

TEST(CryptAlgorithmTest, TheEmptyOwnerCheckSucceedsOnlyWhenOwnerIsUser) {
    for (int32_t r : {2, 3, 5}) {
        // Up to R 4 an empty owner password makes O from the user password, so "same" and the
        // empty owner both pass and "other" fails. At R 5 only the empty owner passes.
        for (const auto& [owner, expected] :
             {std::pair{std::u16string(u"same"), true}, {u"other", false}, {u"", true}}) {
            auto maker = Make(Params(r, u"same", owner));
            auto reader = Make(Secured(*maker));
            // Secured emptied the stored passwords; this check puts the user password back into
            // the reader before the owner check runs.
            ASSERT_TRUE(reader->CheckUserPassword(u"same"));
            // R 5 compares the empty password itself with the owner's.
            const bool empty = reader->CheckOwnerPassword(u"");
            EXPECT_EQ(empty, r == 5 ? owner.empty() : expected) << r << " " << expected;
        }
    }
}

TEST(CryptAlgorithmTest, EncryptMetadataChangesTheKeyFromRevisionFourOn) {
    // The flag enters the key computation from R 4 on. R 5 is left out because its file key is
    // drawn at random, so two keys would differ whatever the flag.
    for (const auto& [r, changes] : {std::pair{3, false}, {4, true}}) {
        CryptParams params = Params(r, u"u", u"o");
        // Despite the names, this one keeps the default, metadata encrypted, and the next has the
        // flag off. Passwords, P and ID are equal, so only the flag can make the keys differ.
        auto plain = Make(params);
        plain->ComputeSecurityValues();
        params.SetEncryptMetadata(false);
        auto cleartext = Make(params);
        cleartext->ComputeSecurityValues();
        EXPECT_EQ(plain->GetFileKey() != cleartext->GetFileKey(), changes) << r;
    }
}

TEST(CryptAlgorithmTest, TheWholeIdTakesPartInTheKeys) {
    // 16 + 8 + 16 = 40 bytes, of which the cut version below keeps the first 16. A key made from a
    // fixed-size piece of the ID would come out equal for both.
    const std::string longId = kId + kId.substr(0, 8) + "tail of the ID!!";
    CryptAlgorithmRC4BitCountFrom40To128 whole(Params(3, u"u", u"o"), longId);
    CryptAlgorithmRC4BitCountFrom40To128 cut(Params(3, u"u", u"o"), longId.substr(0, 16));
    whole.ComputeSecurityValues();
    cut.ComputeSecurityValues();
    // O depends on the passwords alone, so it is the same for both IDs; the file key takes in the
    // ID as well.
    EXPECT_EQ(whole.GetParams().GetO(), cut.GetParams().GetO());
    EXPECT_NE(whole.GetFileKey(), cut.GetFileKey());
}

TEST(CryptAlgorithmTest, CipheringEdgeCases) {
    const std::string fifteen = "fifteen bytes!!";
    const std::string sixteen = "sixteen bytes!!!";
    for (int32_t r : {2, 3, 4, 5}) {
        auto algorithm = Make(Params(r, u"u", u""));
        // Nothing is ever ciphered before there is a file key.
        Output none;
        // The output must stay untouched when this throws: the checks after the empty input use
        // the same Output.
        EXPECT_THROW(algorithm->Encrypt(Bytes(sixteen), 16, none.data, none.size, 3, 0),
                     std::logic_error);
        algorithm->ComputeSecurityValues();
        // Empty input gives no output at all, not even an initialization vector or a block of
        // padding.
        algorithm->Encrypt(Bytes(sixteen), 0, none.data, none.size, 3, 0);
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.size, 0);

        // One byte short of an AES block, exactly one block, and a longer text that does not end
        // on a block boundary.
        for (const std::string& data : {fifteen, sixteen, std::string(1000, 'z')}) {
            Output encrypted;
            algorithm->Encrypt(Bytes(data), static_cast<int32_t>(data.size()), encrypted.data,
                               encrypted.size, 7, 2);
            const bool aes = r >= 4;
            // AES output is a 16-byte initialization vector plus the data padded to the next full
            // block, with a whole extra block when it already fits: 15 bytes give 32, 16 give 48,
            // 1000 give (62 + 2) * 16 = 1024. RC4 keeps the size.
            const size_t expected = aes ? (data.size() / 16 + 2) * 16 : data.size();
            EXPECT_EQ(static_cast<size_t>(encrypted.size), expected) << r;
            // The vector is skipped for AES, so that ciphertext is compared with the start of the
            // data.
            EXPECT_NE(encrypted.Text().substr(aes ? 16 : 0, 8), data.substr(0, 8));
            Output decrypted;
            algorithm->Decrypt(encrypted.data, encrypted.size, decrypted.data, decrypted.size, 7,
                               2);
            EXPECT_EQ(decrypted.Text(), data) << r;
            // Another object's key does not decrypt it (AES-256 has one key for all).
            Output other;
            // Object 8 instead of 7. Up to R 4 the object number is mixed into the key, so the
            // text comes out different; R 5 uses the file key directly.
            algorithm->Decrypt(encrypted.data, encrypted.size, other.data, other.size, 8, 2);
            EXPECT_EQ(other.Text() == data, r == 5) << r;
        }
    }
}

TEST(CryptAlgorithmTest, AesDecryptionOfDamagedData) {
    for (int32_t r : {4, 5}) {
        auto algorithm = Make(Params(r, u"u", u""));
        algorithm->ComputeSecurityValues();
        Output out;
        // The messages name the class, so the text is compared as well as the type. 20 bytes are a
        // vector and a quarter of a block.
        try {
            algorithm->Decrypt(Bytes(std::string(20, 'a')), 20, out.data, out.size, 1, 0);
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r == 4 ? "CryptAlgorithmAesBitCount128::Decrypt inputDataSize "
                                            "% 16 != 0"
                                          : "CryptAlgorithmAesBitCount256::Decrypt inputDataSize "
                                            "% 16 != 0");
        }
        // A vector with no data behind it is accepted and gives no output.
        algorithm->Decrypt(Bytes(std::string(16, 'a')), 16, out.data, out.size, 1, 0);
        EXPECT_EQ(out.data, nullptr);

        // Blocks encrypted here with a chosen last byte: 0 removes nothing, a count larger than
        // the data leaves nothing.
        AesCipher cipher;
        cipher.SetSizes(r == 4 ? 128 : 256, 128);
        // The key must be the one Decrypt will use for object 1, generation 0: the object's own
        // key at R 4, the file key at R 5. The cast holds because Make builds the AES-128 class
        // for these R 4 parameters.
        const std::string key =
            r == 4 ? static_cast<CryptAlgorithmAesBitCount128&>(*algorithm).ComputeObjectKey(1, 0)
                   : algorithm->GetFileKey();
        cipher.SetEncryptKey(Bytes(key));
        // Each pair is the last byte and the size expected from a 16-byte block: 0 keeps 16, 40
        // leaves 0, 3 leaves 13. The other bytes are 'd', so the last byte alone decides.
        for (const auto& [last, expected] : {std::pair{0, 16}, {40, 0}, {3, 13}}) {
            std::string plain = std::string(16, 'i') + std::string(15, 'd');
            plain.push_back(static_cast<char>(last));
            std::string encrypted(32, '\0');
            // Decrypt takes the first encrypted block as the vector. In CBC the second block is
            // chained to exactly that ciphertext, so it decrypts to the 'd' block whatever the
            // chain started from.
            cipher.EncryptBlocks(Bytes(plain), Bytes(encrypted), 2, AesChainMode::Cbc);
            Output decrypted;
            algorithm->Decrypt(Bytes(encrypted), 32, decrypted.data, decrypted.size, 1, 0);
            EXPECT_EQ(decrypted.size, expected) << r << " " << last;
            EXPECT_EQ(decrypted.Text(), plain.substr(16, static_cast<size_t>(expected)));
        }
    }
}

// SHA-256 comes from a module of its own, so that programs start without the hash library.
TEST(CryptAlgorithmAesBitCount256Test, SHA256ComesFromItsModuleOpenedWithTheAlgorithm) {
    // Must come before the maps are read: building the algorithm is what loads the module, with no
    // security values computed yet.
    auto algorithm = Make(Params(5, u"u", u"o"));
    // Linux lists the libraries mapped into the process here, which shows the module and the
    // Crypto++ it brings along.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps),
                             std::istreambuf_iterator<char>()};
    EXPECT_NE(mapped.find("libvorla_sha256.so"), std::string::npos);
    EXPECT_NE(mapped.find("libcrypto++"), std::string::npos);
    const auto sha = reinterpret_cast<VorlaSha256Function>(
        FindModuleSymbol("libvorla_sha256.so", kVorlaSha256Symbol));
    ASSERT_NE(sha, nullptr);
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        // The module writes the digest into the caller's buffer and does not allocate, so the
        // string needs its full size first.
        std::string digest(kVorlaSha256DigestSize, '\0');
        sha(reinterpret_cast<const unsigned char*>(c.message.data()), c.message.size(),
            reinterpret_cast<unsigned char*>(digest.data()));
        EXPECT_EQ(Testing::ToHex(digest), c.digest) << c.message;
    }
    // A module that is not there gives no symbol, and asking again gives the same answer.
    EXPECT_EQ(FindModuleSymbol("libvorla_missing.so", kVorlaSha256Symbol), nullptr);
    // A module that does open but lacks the name gives null too.
    EXPECT_EQ(FindModuleSymbol("libvorla_sha256.so", "NoSuchSymbol"), nullptr);
}

TEST(CryptAlgorithmAesBitCount256Test, PasswordsAreCutTo127BytesOfUtf8) {
    // In UTF-8 é is C3 A9, so the cut at 127 bytes falls inside it and leaves 126 times 'p' and a
    // lone C3.
    const std::u16string long128 = std::u16string(126, u'p') + u"é";  // 126 + 2 bytes
    auto maker = Make(Params(5, long128, u"o"));
    auto reader = Make(Secured(*maker));
    // U+00C3 is C3 83 in UTF-8; cut to 127 bytes it gives the same bytes as the é above, so it
    // opens too. The cut works on bytes, not characters.
    EXPECT_TRUE(reader->CheckUserPassword(std::u16string(126, u'p') + u"\xC3"));
    EXPECT_TRUE(reader->CheckUserPassword(long128 + u"more"));
    // Only 126 bytes: without the C3 the password is a different one.
    EXPECT_FALSE(reader->CheckUserPassword(std::u16string(126, u'p')));
}

TEST(CryptAlgorithmAesBitCount256Test, EverySecuringDrawsNewValues) {
    auto first = Make(Params(5, u"u", u"o"));
    auto second = Make(Params(5, u"u", u"o"));
    // Same passwords and same P, yet each stored value must differ, since the file key and the
    // salts are drawn afresh each time.
    const CryptParams a = Secured(*first);
    const CryptParams b = Secured(*second);
    EXPECT_NE(a.GetU(), b.GetU());
    EXPECT_NE(a.GetO(), b.GetO());
    EXPECT_NE(a.GetUE(), b.GetUE());
    EXPECT_NE(a.GetOE(), b.GetOE());
    EXPECT_NE(a.GetPerms(), b.GetPerms());
    EXPECT_NE(first->GetFileKey(), second->GetFileKey());
    // Different values must still open with the same passwords.
    for (const CryptParams& stored : {a, b}) {
        auto reader = Make(stored);
        EXPECT_TRUE(reader->CheckUserPassword(u"u"));
        EXPECT_TRUE(reader->CheckOwnerPassword(u"o"));
    }
}

TEST(CryptAlgorithmAesBitCount256Test, PermsHoldsTheRightsAndAPermsThatDiffersLimitsThem) {
    for (const bool metadata : {true, false}) {
        CryptParams params = Params(5, u"u", u"o");
        params.SetP(-3904);
        params.SetEncryptMetadata(metadata);
        auto maker = Make(params);
        const CryptParams stored = Secured(*maker);
        AesCipher cipher;
        cipher.SetSizes(256, 128);
        cipher.SetDecryptKey(Bytes(maker->GetFileKey()));
        std::string block(16, '\0');
        // Perms is a single block enciphered with the file key, without chaining, so one ECB step
        // reveals it.
        cipher.DecryptBlocks(Bytes(stored.GetPerms()), Bytes(block), 1, AesChainMode::Ecb);
        // -3904 is FFFFF0C0 in hexadecimal; stored low byte first it reads c0 f0 ff ff, and the
        // upper four bytes are all ones.
        EXPECT_EQ(Testing::ToHex(block.substr(0, 8)), "c0f0ffffffffffff");
        // After the rights come T or F for EncryptMetadata, the fixed letters adb and four filler
        // bytes.
        EXPECT_EQ(block.substr(8), std::string(metadata ? "T" : "F") + "adbxxxx");
    }
    // P patched to grant everything: only what Perms confirms too remains.
    CryptParams params = Params(5, u"u", u"o");
    params.SetP(-3904);
    auto maker = Make(params);
    CryptParams patched = Secured(*maker);
    // At R 5, P takes no part in the keys, so a changed P does not stop the password from working;
    // Perms has to reveal the change.
    patched.SetP(-4);
    auto reader = Make(patched);
    // Perms can be deciphered only with the file key, so P is limited once a password has been
    // accepted. FFFFFFFC and FFFFF0C0 share the bits FFFFF0C0, which is -3904 again.
    ASSERT_TRUE(reader->CheckUserPassword(u"u"));
    EXPECT_EQ(reader->GetParams().GetP(), -3904);
}

}  // namespace
}  // namespace Core
