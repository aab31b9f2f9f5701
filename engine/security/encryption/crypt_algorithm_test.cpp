// The crypt algorithms of revisions 2 to 6 on parameters made here: key lengths, the password
// checks, and the ciphering of strings and streams with its edge cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "engine/base/runtime/engine_module.h"
#include "engine/security/encryption/aes_cipher.h"
#include "engine/security/encryption/cipher_test_util.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_128.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_256.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_40.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"
#include "engine/security/sha256_module/sha256_module.h"

namespace Core {
namespace {

using Testing::Bytes;

// 32 hex digits give 16 bytes. Make hands the same ID to maker and reader, since with another ID a
// reader of revision 2 to 4 would derive another file key.
const std::string kId = Testing::FromHex("0123456789abcdef0011223344556677");

// What an algorithm made of some bytes, freed with the matching free.
struct Output {
    // Null at first, so that the destructor may run even when a call threw or produced nothing;
    // free accepts null.
    uint8_t* data = nullptr;
    int32_t size = 0;
    ~Output() { std::free(data); }
    std::string Text() const {
        // The size is passed because ciphertext may hold zero bytes, which would end a C string
        // early.
        return data == nullptr ? std::string() : std::string(reinterpret_cast<char*>(data), size);
    }
};

// What is not set here keeps the defaults of CryptParams. The empty CFM matters most: it makes
// revision 4 mean AES-128 in these tests, not RC4.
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
    // The values must be computed before the parameters are copied, or the copy would lack them.
    // Clearing the passwords touches only the copy, so a reader made from it has to prove a
    // password itself.
    algorithm.ComputeSecurityValues();
    CryptParams stored = algorithm.GetParams();
    stored.SetUserPassword(u"");
    stored.SetOwnerPassword(u"");
    return stored;
}

// The revision in the parameters picks the class, so a test can loop over revisions. An
// unsupported revision throws from GetAlgorithmType before any case is reached.
std::unique_ptr<CryptAlgorithm> Make(const CryptParams& params) {
    switch (params.GetAlgorithmType()) {
        case kCryptRc4BitCount40:
            return std::make_unique<CryptAlgorithmRC4BitCount40>(params, kId);
        case kCryptRc4BitCountFrom40To128:
            return std::make_unique<CryptAlgorithmRC4BitCountFrom40To128>(params, kId);
        case kCryptAesBitCount128:
            return std::make_unique<CryptAlgorithmAesBitCount128>(params, kId);
        case kCryptAesBitCount256:
            // No document ID here: the AES-256 file key is random and wrapped in UE and OE, not
            // derived from the ID.
            return std::make_unique<CryptAlgorithmAesBitCount256>(params);
    }
    // The four cases cover the whole enumeration, so this only satisfies the requirement that
    // every path returns.
    return nullptr;
}

TEST(CryptParamsTest, DefaultsAndAlgorithmTypes) {
    const CryptParams defaults;
    EXPECT_EQ(defaults.GetR(), 6);
    // With all bits set the value is -1; clearing bits 1, 2 and 11 takes away 1 + 2 + 1024, which
    // gives -1028.
    EXPECT_EQ(defaults.GetP(), -1028);
    EXPECT_TRUE(defaults.GetEncryptMetadata());
    EXPECT_EQ(defaults.GetKeyLength(), 0);
    EXPECT_FALSE(defaults.HasPassword());
    // CFM counts for revision 4 alone: revision 3 stays RC4 even with AESV2. In revision 4 only
    // the exact text V2 selects RC4, and an empty CFM falls to AES-128.
    const struct {
        int32_t r;
        const char* cfm;
        CryptAlgorithmType type;
    } cases[] = {{2, "", kCryptRc4BitCount40},
                 {3, "AESV2", kCryptRc4BitCountFrom40To128},
                 {4, "V2", kCryptRc4BitCountFrom40To128},
                 {4, "", kCryptAesBitCount128},
                 {4, "AESV2", kCryptAesBitCount128},
                 {5, "", kCryptAesBitCount256},
                 {6, "", kCryptAesBitCount256}};
    for (const auto& c : cases) {
        CryptParams params;
        params.SetR(c.r);
        params.SetCFM(c.cfm);
        EXPECT_EQ(params.GetAlgorithmType(), c.type) << c.r << " " << c.cfm;
    }
    // 1 and 7 are the nearest neighbours of the supported range 2 to 6.
    for (int32_t r : {0, 1, 7, -1}) {
        CryptParams params;
        params.SetR(r);
        // Written as try and catch, not EXPECT_THROW, because the caught object is examined: the
        // text is the same for every revision, so the number has to travel separately.
        try {
            params.GetAlgorithmType();
            ADD_FAILURE() << r;
        } catch (const UnsupportedCryptRevision& e) {
            EXPECT_STREQ(e.what(), "Unsupported CryptAlgorithm type");
            EXPECT_EQ(e.GetRevision(), r);
        }
    }
    CryptParams params;
    // Type 1 becomes revision 1 + 2 = 3. Type 7 is out of range and is ignored without an error,
    // so the 3 remains.
    params.SetAlgorithmType(1);
    EXPECT_EQ(params.GetR(), 3);
    params.SetAlgorithmType(7);
    EXPECT_EQ(params.GetR(), 3);
    // New AES-256 security is revision 6.
    params.SetAlgorithmType(kCryptAesBitCount256);
    EXPECT_EQ(params.GetR(), 6);
    params.SetOwnerPassword(u"o");
    EXPECT_TRUE(params.HasPassword());
}

TEST(CryptAlgorithmTest, KeyLengthsOfTheRevisions) {
    // A given length wins over the default of the revision: revision 2 goes from 5 to 16 bytes,
    // and revision 3 from 16 down to 5.
    const struct {
        int32_t r;
        int32_t length;
        size_t key;
    } cases[] = {{2, 0, 5}, {2, 16, 16}, {3, 0, 16}, {3, 5, 5}, {4, 0, 16}, {5, 0, 32}, {6, 0, 32}};
    for (const auto& c : cases) {
        auto algorithm = Make(Params(c.r, u"u", u"o", c.length));
        algorithm->ComputeSecurityValues();
        EXPECT_EQ(algorithm->GetFileKey().size(), c.key) << c.r << " " << c.length;
        // Up to revision 4, O is the wrapped 32-byte padded password. From revision 5 on it is a
        // 32-byte hash followed by two salts of 8 bytes, 48 in all.
        EXPECT_EQ(algorithm->GetParams().GetO().size(), c.r >= 5 ? 48u : 32u);
    }
    // 17 is the first length above the limit of 16. The throw comes from the constructor, so
    // nothing needs to be computed to see it.
    for (int32_t length : {17, 32, -1}) {
        EXPECT_THROW(Make(Params(3, u"u", u"o", length)), std::logic_error) << length;
    }
    // 16 bytes suit RC4 but not AES-256, whose key has 32.
    EXPECT_THROW(Make(Params(5, u"u", u"o", 16)), std::logic_error);
}

TEST(CryptAlgorithmTest, PasswordsOpenWhatTheySecured) {
    for (int32_t r : {2, 3, 4, 5, 6}) {
        // The ü makes the conversion matter: it is one byte in the narrow code page of the older
        // revisions and two bytes in the UTF-8 of revisions 5 and 6.
        auto maker = Make(Params(r, u"user ü", u"owner"));
        const CryptParams stored = Secured(*maker);
        auto reader = Make(stored);
        EXPECT_FALSE(reader->HasFileKey());
        // The owner password is no user password, even though it opens the document by its own
        // path.
        EXPECT_FALSE(reader->CheckUserPassword(u"owner")) << r;
        EXPECT_FALSE(reader->CheckUserPassword(u"wrong")) << r;
        // A wrong password changes nothing.
        EXPECT_FALSE(reader->HasFileKey());
        EXPECT_TRUE(reader->GetParams().GetUserPassword().empty());
        EXPECT_TRUE(reader->CheckUserPassword(u"user ü")) << r;
        // Up to revision 4 the reader derives this key again from the password and the stored
        // values; from revision 5 on it unwraps the key from UE.
        EXPECT_EQ(reader->GetFileKey(), maker->GetFileKey());
        EXPECT_EQ(reader->GetParams().GetUserPassword(), u"user ü");
        EXPECT_FALSE(reader->CheckOwnerPassword(u"user"));
        EXPECT_TRUE(reader->CheckOwnerPassword(u"owner")) << r;
        EXPECT_EQ(reader->GetParams().GetOwnerPassword(), u"owner");

        // The owner password opens a document too, and brings the user password with it where
        // O holds it.
        auto owner = Make(stored);
        // A fresh reader is needed: the one above already has a file key from the user password,
        // which would hide a failure of the owner path.
        EXPECT_FALSE(owner->OpenWithOwnerPassword(u"user"));
        EXPECT_FALSE(owner->HasFileKey());
        EXPECT_TRUE(owner->OpenWithOwnerPassword(u"owner")) << r;
        EXPECT_EQ(owner->GetFileKey(), maker->GetFileKey());
        EXPECT_EQ(owner->GetParams().GetOwnerPassword(), u"owner");
        // From revision 5 on O holds only a salted hash, from which the user password cannot be
        // recovered.
        if (r < 5) {
            EXPECT_EQ(owner->GetParams().GetUserPassword(), u"user ü");
        }
    }
}

TEST(CryptAlgorithmTest, TheEmptyOwnerCheckSucceedsOnlyWhenOwnerIsUser) {
    for (int32_t r : {2, 3, 5, 6}) {
        // The first pair is spelled out because the type of the list is deduced from it; the other
        // two are converted to that type.
        for (const auto& [owner, expected] :
             {std::pair{std::u16string(u"same"), true}, {u"other", false}, {u"", true}}) {
            // The user password is "same" in each round. An empty owner password is replaced by it
            // when securing, which is why the third pair expects the same result as the first.
            auto maker = Make(Params(r, u"same", owner));
            auto reader = Make(Secured(*maker));
            // This has to come first, since the owner check below is about a reader that already
            // knows its user password. ASSERT stops the test if that state is not reached.
            ASSERT_TRUE(reader->CheckUserPassword(u"same"));
            // R 5 and 6 compare the empty password itself with the owner's, and an empty owner
            // password is made from the open password: the empty one never has the owner's
            // rights.
            const bool empty = reader->CheckOwnerPassword(u"");
            // Revisions 2 and 3 give true, false, true for the three owners; revisions 5 and 6
            // give false for each.
            EXPECT_EQ(empty, r >= 5 ? false : expected) << r << " " << expected;
            if (r >= 5 && owner.empty())
                EXPECT_TRUE(reader->CheckOwnerPassword(u"same")) << r;
        }
    }
}

TEST(CryptAlgorithmTest, EncryptMetadataChangesTheKeyFromRevisionFourOn) {
    // Revisions 5 and 6 are left out because their file key is drawn at random: two keys would
    // differ there whatever the flag says. Here the key follows from the inputs, so a difference
    // can only come from the flag.
    for (const auto& [r, changes] : {std::pair{3, false}, {4, true}}) {
        CryptParams params = Params(r, u"u", u"o");
        auto plain = Make(params);
        plain->ComputeSecurityValues();
        params.SetEncryptMetadata(false);
        auto cleartext = Make(params);
        cleartext->ComputeSecurityValues();
        EXPECT_EQ(plain->GetFileKey() != cleartext->GetFileKey(), changes) << r;
    }
}

TEST(CryptAlgorithmTest, TheWholeIdTakesPartInTheKeys) {
    // 16 + 8 + 16 = 40 bytes, of which the shortened ID keeps the first 16. An algorithm that read
    // only 16 bytes of the ID would give both objects the same file key.
    const std::string longId = kId + kId.substr(0, 8) + "tail of the ID!!";
    CryptAlgorithmRC4BitCountFrom40To128 whole(Params(3, u"u", u"o"), longId);
    CryptAlgorithmRC4BitCountFrom40To128 cut(Params(3, u"u", u"o"), longId.substr(0, 16));
    whole.ComputeSecurityValues();
    cut.ComputeSecurityValues();
    // O depends on the passwords alone, so it stays equal; the ID enters when the file key is
    // hashed.
    EXPECT_EQ(whole.GetParams().GetO(), cut.GetParams().GetO());
    EXPECT_NE(whole.GetFileKey(), cut.GetFileKey());
}

TEST(CryptAlgorithmTest, CipheringEdgeCases) {
    // One byte short of an AES block and exactly one block: the padding is 1 byte for the first
    // and a whole extra block of 16 for the second.
    const std::string fifteen = "fifteen bytes!!";
    const std::string sixteen = "sixteen bytes!!!";
    for (int32_t r : {2, 3, 4, 5}) {
        auto algorithm = Make(Params(r, u"u", u""));
        // Nothing is ever ciphered before there is a file key.
        Output none;
        EXPECT_THROW(algorithm->Encrypt(Bytes(sixteen), 16, none.data, none.size, 3, 0),
                     std::logic_error);
        algorithm->ComputeSecurityValues();
        // Empty input gives no output at all, even with AES, where an initialisation vector and a
        // padding block would otherwise make 32 bytes.
        algorithm->Encrypt(Bytes(sixteen), 0, none.data, none.size, 3, 0);
        EXPECT_EQ(none.data, nullptr);
        EXPECT_EQ(none.size, 0);

        for (const std::string& data : {fifteen, sixteen, std::string(1000, 'z')}) {
            Output encrypted;
            algorithm->Encrypt(Bytes(data), static_cast<int32_t>(data.size()), encrypted.data,
                               encrypted.size, 7, 2);
            const bool aes = r >= 4;
            // AES adds 16 bytes of initialisation vector and 1 to 16 of padding: 15 bytes become
            // (0 + 2) * 16 = 32, 16 become 48 and 1000 become (62 + 2) * 16 = 1024. RC4 is a
            // stream cipher and keeps the length.
            const size_t expected = aes ? (data.size() / 16 + 2) * 16 : data.size();
            EXPECT_EQ(static_cast<size_t>(encrypted.size), expected) << r;
            // With AES the first 16 bytes are the initialisation vector, so the comparison starts
            // after them, at the first enciphered byte.
            EXPECT_NE(encrypted.Text().substr(aes ? 16 : 0, 8), data.substr(0, 8));
            Output decrypted;
            // Number and generation must be those of the encryption, as both enter the object key
            // up to revision 4.
            algorithm->Decrypt(encrypted.data, encrypted.size, decrypted.data, decrypted.size, 7,
                               2);
            EXPECT_EQ(decrypted.Text(), data) << r;
            // Another object's key does not decrypt it (AES-256 has one key for all).
            Output other;
            algorithm->Decrypt(encrypted.data, encrypted.size, other.data, other.size, 8, 2);
            // Object 8 in place of 7 gives another key in revisions 2 to 4, so the text is lost.
            // Revision 5 ciphers with the file key itself and still recovers it.
            EXPECT_EQ(other.Text() == data, r == 5) << r;
        }
    }
}

TEST(CryptAlgorithmTest, AesDecryptionOfDamagedData) {
    for (int32_t r : {4, 5}) {
        auto algorithm = Make(Params(r, u"u", u""));
        algorithm->ComputeSecurityValues();
        Output out;
        try {
            // 20 is no multiple of 16, so this must be refused. The temporary string lives until
            // the end of the whole call, so the pointer into it stays valid.
            algorithm->Decrypt(Bytes(std::string(20, 'a')), 20, out.data, out.size, 1, 0);
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r == 4 ? "CryptAlgorithmAesBitCount128::Decrypt inputDataSize "
                                            "% 16 != 0"
                                          : "CryptAlgorithmAesBitCount256::Decrypt inputDataSize "
                                            "% 16 != 0");
        }
        // One block is only the initialisation vector with no data behind it: that is an empty
        // result, not an error.
        algorithm->Decrypt(Bytes(std::string(16, 'a')), 16, out.data, out.size, 1, 0);
        EXPECT_EQ(out.data, nullptr);

        // Blocks encrypted here with a chosen last byte: 0 removes nothing, a count larger than
        // the data leaves nothing.
        AesCipher cipher;
        cipher.SetSizes(r == 4 ? 128 : 256, 128);
        // The blocks must be made with the key Decrypt will use for object 1, generation 0: a
        // derived one in revision 4, the file key in revision 5. The cast holds because Make
        // builds that class for revision 4 with an empty CFM.
        const std::string key =
            r == 4 ? static_cast<CryptAlgorithmAesBitCount128&>(*algorithm).ComputeObjectKey(1, 0)
                   : algorithm->GetFileKey();
        cipher.SetEncryptKey(Bytes(key));
        // The last byte is read as the padding count: 0 keeps all 16 bytes, 40 exceeds the 16
        // there are and leaves none, and 3 leaves 16 - 3 = 13.
        for (const auto& [last, expected] : {std::pair{0, 16}, {40, 0}, {3, 13}}) {
            // The first block stands in for the initialisation vector. CBC decrypts the second
            // block against the ciphertext of the first, so the result does not depend on the
            // vector the cipher itself starts with.
            std::string plain = std::string(16, 'i') + std::string(15, 'd');
            plain.push_back(static_cast<char>(last));
            std::string encrypted(32, '\0');
            cipher.EncryptBlocks(Bytes(plain), Bytes(encrypted), 2, AesChainMode::Cbc);
            Output decrypted;
            algorithm->Decrypt(Bytes(encrypted), 32, decrypted.data, decrypted.size, 1, 0);
            EXPECT_EQ(decrypted.size, expected) << r << " " << last;
            // The expected text starts at 16, since Decrypt consumes the first block as the vector
            // and does not return it.
            EXPECT_EQ(decrypted.Text(), plain.substr(16, static_cast<size_t>(expected)));
        }
    }
}

// SHA-2 comes from a module of its own, so that programs start without the hash library.
TEST(CryptAlgorithmAesBitCount256Test, SHA256ComesFromItsModuleOpenedWithTheAlgorithm) {
    // The object is not used further; constructing it is what opens the module, so this must come
    // before the mappings are read.
    auto algorithm = Make(Params(5, u"u", u"o"));
    // On Linux this file lists what is mapped into the process, libraries loaded at run time
    // included.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped{std::istreambuf_iterator<char>(maps),
                             std::istreambuf_iterator<char>()};
    EXPECT_NE(mapped.find("libvorla_sha256.so"), std::string::npos);
    EXPECT_NE(mapped.find("libcrypto++"), std::string::npos);
    const struct {
        const char* symbol;
        size_t size;
        std::string message;
        const char* digest;
    } cases[] = {
        {kVorlaSha256Symbol, kVorlaSha256DigestSize, "",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {kVorlaSha256Symbol, kVorlaSha256DigestSize, "abc",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {kVorlaSha256Symbol, kVorlaSha256DigestSize,
         "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {kVorlaSha384Symbol, kVorlaSha384DigestSize, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
         "34c825a7"},
        {kVorlaSha512Symbol, kVorlaSha512DigestSize, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
         "a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const auto& c : cases) {
        const auto sha =
            reinterpret_cast<VorlaShaFunction>(FindModuleSymbol("libvorla_sha256.so", c.symbol));
        // ASSERT, not EXPECT: the pointer is called just below, and a null one would crash the
        // whole test program.
        ASSERT_NE(sha, nullptr) << c.symbol;
        // The function writes the raw digest into this buffer, so it must already have the full
        // digest size.
        std::string digest(c.size, '\0');
        sha(reinterpret_cast<const unsigned char*>(c.message.data()), c.message.size(),
            reinterpret_cast<unsigned char*>(digest.data()));
        EXPECT_EQ(Testing::ToHex(digest), c.digest) << c.symbol << " " << c.message;
    }
    // A module that is not there gives no symbol, and asking again gives the same answer.
    EXPECT_EQ(FindModuleSymbol("libvorla_missing.so", kVorlaSha256Symbol), nullptr);
    // A module that does exist but lacks the symbol answers with null as well, so a caller has one
    // case to test for.
    EXPECT_EQ(FindModuleSymbol("libvorla_sha256.so", "NoSuchSymbol"), nullptr);
}

TEST(CryptAlgorithmAesBitCount256Test, PasswordsAreCutTo127BytesOfUtf8) {
    // The é is C3 A9 in UTF-8, so the cut at 127 bytes falls inside it and keeps 126 letters and a
    // lone C3.
    const std::u16string long128 = std::u16string(126, u'p') + u"é";  // 126 + 2 bytes
    for (int32_t r : {5, 6}) {
        auto maker = Make(Params(r, long128, u"o"));
        auto reader = Make(Secured(*maker));
        // This is the character U+00C3, not a raw byte. It encodes as C3 83, and the cut leaves
        // the same 127 bytes as for the é, so the two passwords are equal.
        EXPECT_TRUE(reader->CheckUserPassword(std::u16string(126, u'p') + u"\xC3")) << r;
        EXPECT_TRUE(reader->CheckUserPassword(long128 + u"more")) << r;
        // With 126 bytes the C3 is absent. The refusal shows that the cut counts bytes and does
        // not drop the broken character.
        EXPECT_FALSE(reader->CheckUserPassword(std::u16string(126, u'p'))) << r;
    }
}

// Revision 6 entries as another writer made them, with the file key it reported: the user and
// the owner password give that key, others none. Passwords are taken as UTF-8 without
// normalisation, so a decomposed spelling of the same letters is another password.
TEST(CryptAlgorithmAesBitCount256Test, RevisionSixEntriesOfAnotherWriterOpen) {
    const struct {
        std::u16string user;
        std::u16string owner;
        const char* u;
        const char* o;
        const char* ue;
        const char* oe;
        const char* perms;
        const char* key;
    } cases[] = {
        {u"u", u"o",
         "a37e2bcbd75c2d0696e7c850be17d9c3e0ebccdb3c72a8cf880e912c58bad107bba3611c71bea7deaae383e0"
         "56927df1",
         "bbdda868d5e963d91c27452615e7116b3cb508461fbd11a7fac6441758f8bae59f0d44519facc85ff449433a"
         "611cfb59",
         "05f5a6ffdafed3724475bcaecada0daeb4d8ad5fad1176423284aa2f3c7cc588",
         "d60e8c9a4907b83cc5fdb83e32bca7531615fb511b2fb7e66ef2b2bdade45dff",
         "0edfa6b509227fdbe7f8a39b7ef66d41",
         "e108f9d4013bb36d638bb17300b9af53c6aad689518692c9708fa26df929d45e"},
        {u"", u"owner",
         "9dd4f8db521b813f5e48186861eb5c774c913c3f72d22106fd6b8c07933ce2af2733fc908f7096dea0fdd256"
         "6d4146c3",
         "7e113c8e8800bd9860c13cd011149d44610159ac5a0d361a20e74825f3f48f3cd09cd24570d86c8d50b09702"
         "50099582",
         "59a3a2b87adbac9dea319cecef2756125cb36d6fe6bada078312569faf80d024",
         "55381acbc139d50a6a30bc6586494b1a5390c5463b8a01fa208ba27be345efa9",
         "785b968e76ce4fe720deb54e54fae281",
         "83d4aa8b1c41d40867134b03dc87b97f638723c35d0ba1ab6c864ddcdf6cf244"},
        {u"pässwörd", u"ÖwnÉr",
         "0fc5dfad80e3f74da9c6fb1139acf13e17ee7213aa05f196bb79bfd06c38d8d3a29dae13e929f5aaf808b24f"
         "5ada3fd0",
         "25fec774a4a9818c0bd8aa1466185070a7f2fc63eca608c3776f70cddfcf6401276ce5db577daabacb3c3d8f"
         "d5ca1506",
         "261f3c2da8ea12ade3cd01e84d4c3c5e13e0a0b9585bb4aacd43a6b1e85feb5e",
         "15a916ec8ddaa723099817f61b3db7fd512233215e4fd402867100f51b78b57c",
         "4c1026831dfcec000b481ed647504cd4",
         "6bbcb0022ae35b0b2f02c409158cf69563d6c83508ada3494489a1f3744c2fd8"},
    };
    for (const auto& c : cases) {
        // Filled by setters as if read from a file, so no securing takes place and the entries
        // must be understood exactly as they stand.
        CryptParams stored;
        stored.SetR(6);
        stored.SetP(-4);
        stored.SetU(Testing::FromHex(c.u));
        stored.SetO(Testing::FromHex(c.o));
        stored.SetUE(Testing::FromHex(c.ue));
        stored.SetOE(Testing::FromHex(c.oe));
        stored.SetPerms(Testing::FromHex(c.perms));
        const std::string key = Testing::FromHex(c.key);
        auto user = Make(stored);
        // Failed checks come first on purpose, so that the missing file key afterwards shows they
        // left nothing behind.
        EXPECT_FALSE(user->CheckUserPassword(c.owner));
        EXPECT_FALSE(user->CheckUserPassword(u"wrong"));
        EXPECT_FALSE(user->HasFileKey());
        ASSERT_TRUE(user->CheckUserPassword(c.user));
        EXPECT_EQ(user->GetFileKey(), key);
        // Perms confirms P.
        EXPECT_EQ(user->GetParams().GetP(), -4);
        EXPECT_TRUE(user->CheckOwnerPassword(c.owner));
        EXPECT_FALSE(user->CheckOwnerPassword(c.user + u"x"));
        // Opened from the stored entries again, so the key can only come from O and OE.
        auto owner = Make(stored);
        EXPECT_FALSE(owner->OpenWithOwnerPassword(u"wrong"));
        ASSERT_TRUE(owner->OpenWithOwnerPassword(c.owner));
        EXPECT_EQ(owner->GetFileKey(), key);
    }
    // "pässwörd" with the umlauts as combining marks.
    CryptParams stored;
    // U and UE are enough here, because a user password is refused on U alone.
    stored.SetR(6);
    stored.SetU(Testing::FromHex(cases[2].u));
    stored.SetUE(Testing::FromHex(cases[2].ue));
    auto reader = Make(stored);
    // The letter a with the mark U+0308 is 61 CC 88 in UTF-8, while ä is C3 A4; the hashes
    // therefore differ although both look the same.
    EXPECT_FALSE(reader->CheckUserPassword(u"pa\u0308sswo\u0308rd"));
    // The same entries read as revision 5 open with nothing.
    stored.SetR(5);
    // Revision 5 hashes once with SHA-256 where revision 6 runs many rounds, so even the right
    // password does not match U.
    EXPECT_FALSE(Make(stored)->CheckUserPassword(cases[2].user));
}

TEST(CryptAlgorithmAesBitCount256Test, EverySecuringDrawsNewValues) {
    auto first = Make(Params(6, u"u", u"o"));
    auto second = Make(Params(6, u"u", u"o"));
    const CryptParams a = Secured(*first);
    const CryptParams b = Secured(*second);
    // Equal passwords must not give equal entries: the salts in U and O are random, and so is the
    // file key that UE and OE wrap. Perms differs because it is encrypted with that key.
    EXPECT_NE(a.GetU(), b.GetU());
    EXPECT_NE(a.GetO(), b.GetO());
    EXPECT_NE(a.GetUE(), b.GetUE());
    EXPECT_NE(a.GetOE(), b.GetOE());
    EXPECT_NE(a.GetPerms(), b.GetPerms());
    EXPECT_NE(first->GetFileKey(), second->GetFileKey());
    // Both sets must still open with the same passwords, since the salts needed for checking are
    // stored within U and O.
    for (const CryptParams& stored : {a, b}) {
        auto reader = Make(stored);
        EXPECT_TRUE(reader->CheckUserPassword(u"u"));
        EXPECT_TRUE(reader->CheckOwnerPassword(u"o"));
    }
}

TEST(CryptAlgorithmAesBitCount256Test, PermsHoldsTheRightsAndAPermsThatDiffersLimitsThem) {
    for (const bool metadata : {true, false}) {
        CryptParams params = Params(6, u"u", u"o");
        params.SetP(-3904);
        params.SetEncryptMetadata(metadata);
        auto maker = Make(params);
        const CryptParams stored = Secured(*maker);
        AesCipher cipher;
        cipher.SetSizes(256, 128);
        // Perms is a single block encrypted with the file key in ECB mode, so it can be read back
        // without an initialisation vector.
        cipher.SetDecryptKey(Bytes(maker->GetFileKey()));
        std::string block(16, '\0');
        cipher.DecryptBlocks(Bytes(stored.GetPerms()), Bytes(block), 1, AesChainMode::Ecb);
        // -3904 is FFFFF0C0 in hexadecimal; stored with the low byte first it reads c0 f0 ff ff,
        // followed by four bytes of ff.
        EXPECT_EQ(Testing::ToHex(block.substr(0, 8)), "c0f0ffffffffffff");
        // Byte 8 records whether metadata is encrypted, as T or F. Three fixed letters and four
        // filler bytes complete the block of 16.
        EXPECT_EQ(block.substr(8), std::string(metadata ? "T" : "F") + "adbxxxx");
    }
    // P patched to grant everything: only what Perms confirms too remains.
    CryptParams params = Params(5, u"u", u"o");
    params.SetP(-3904);
    auto maker = Make(params);
    CryptParams patched = Secured(*maker);
    // P is stored in the clear and can be edited without a password, unlike Perms, which needs the
    // file key.
    patched.SetP(-4);
    auto reader = Make(patched);
    ASSERT_TRUE(reader->CheckUserPassword(u"u"));
    // The two values are combined bit by bit: -4 & -3904 = -3904, so the added rights disappear
    // again.
    EXPECT_EQ(reader->GetParams().GetP(), -3904);
}

}  // namespace
}  // namespace Core
