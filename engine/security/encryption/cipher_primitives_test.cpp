// MD5, RC4 and AES against their published vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "engine/security/encryption/aes_cipher.h"
#include "engine/security/encryption/cipher_test_util.h"
#include "engine/security/encryption/crypt_algorithm.h"
#include "engine/security/encryption/md5.h"
#include "engine/security/encryption/rc4.h"

namespace Core {
namespace {

using Testing::Bytes;
using Testing::FromHex;
using Testing::ToHex;

// The view is given its length explicitly, because a digest is raw bytes that may include zeros.
std::string Md5Hex(const std::string& message) {
    uint8_t digest[kMd5DigestSize];
    Md5Digest(message.data(), message.size(), digest);
    return ToHex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// Padding adds at least one byte and an eight-byte length: 55 + 1 + 8 fills one 64-byte block
// exactly, while 56 bytes spill into a second.
TEST(Md5Test, GivesTheDigestsOfRfc1321AndOfTheBlockBoundaries) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {std::string(80, '0').replace(0, 80,
                                      "1234567890123456789012345678901234567890"
                                      "1234567890123456789012345678901234567890"),
         "57edf4a22be3c955ac49da2e2107b67a"},
        // The padding needs one block or two around 56 bytes (digests by openssl md5).
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Md5Hex(c.message), c.digest) << c.message.size() << " bytes";
        // The digest written over the message itself.
        std::string shared = c.message;
        // A short message has no room for its digest: "abc" grows from 3 to 16 bytes. Growing
        // comes before the pointers are taken, since it may move the text.
        shared.resize(std::max<size_t>(shared.size(), kMd5DigestSize));
        // The length passed is that of the original message, so the bytes added for room are not
        // hashed.
        Md5Digest(shared.data(), c.message.size(), Bytes(shared));
        EXPECT_EQ(ToHex(shared.substr(0, kMd5DigestSize)), c.digest);
    }
}

TEST(Rc4Test, ReproducesTheKeyStreamsOfRfc6229) {
    const struct {
        const char* key;
        const char* stream;  // key-stream bytes 0 to 31
    } cases[] = {
        {"0102030405", "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708090a0b0c0d0e0f10",
         "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const auto& c : cases) {
        const std::string key = FromHex(c.key);
        // Ciphering zeros yields the key stream itself, as RC4 XORs the stream into the data. The
        // same buffer serves as input and output.
        std::string data(32, '\0');
        Rc4Crypt(Bytes(key), key.size(), Bytes(data), Bytes(data), data.size());
        EXPECT_EQ(ToHex(data), c.stream) << c.key;
        // Byte by byte through the caller's counters, and back.
        Rc4State state;
        // A fresh state with both counters at 0 restarts the key stream, so a second pass over the
        // data cancels the first and leaves zeros.
        Rc4Setup(Bytes(key), key.size(), state);
        uint8_t i = 0;
        uint8_t j = 0;
        for (char& byte : data) {
            // The state and both counters carry over from byte to byte; resetting any of them
            // inside the loop would break the stream.
            byte = static_cast<char>(Rc4CryptByte(state, i, j, static_cast<uint8_t>(byte)));
        }
        EXPECT_EQ(data, std::string(32, '\0'));
    }
}

TEST(AesCipherTest, PassesTheExamplesOfFips197BothWays) {
    const struct {
        int bits;
        const char* key;
        const char* cipher;
    } cases[] = {
        {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "000102030405060708090a0b0c0d0e0f1011121314151617",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    for (const auto& c : cases) {
        const std::string key = FromHex(c.key);
        AesCipher cipher;
        cipher.SetSizes(c.bits, 128);
        // With 128-bit blocks the rounds are the key words plus 6: 128 / 32 + 6 = 10, then 12 and
        // 14 for the longer keys.
        EXPECT_EQ(cipher.GetRounds(), c.bits / 32 + 6);
        cipher.SetEncryptKey(Bytes(key));
        std::string out(16, '\0');
        cipher.EncryptBlocks(Bytes(plain), Bytes(out), 1, AesChainMode::Ecb);
        EXPECT_EQ(ToHex(out), c.cipher) << c.bits;
        // The same object is keyed again for decryption, which replaces the encryption schedule;
        // the block is then decrypted in place.
        cipher.SetDecryptKey(Bytes(key));
        cipher.DecryptBlocks(Bytes(out), Bytes(out), 1, AesChainMode::Ecb);
        EXPECT_EQ(out, plain) << c.bits;
    }
}

TEST(AesCipherTest, SizesOutsideTheStandardLeaveTheCipherWithout) {
    AesCipher cipher;
    // One bad size is enough to clear everything: {128, 64} has a valid key size, yet leaves no
    // key words either.
    for (const auto& [key, block] : {std::pair{100, 128}, {128, 64}, {0, 0}, {512, 128}}) {
        cipher.SetSizes(key, block);
        // None of the three values can be negative, so a sum of 0 means that each is 0.
        EXPECT_EQ(cipher.GetKeyWords() + cipher.GetBlockWords() + cipher.GetRounds(), 0);
    }
    // Block sizes above 128 bits are accepted here and get their rounds, although the cipher calls
    // refuse them. For a 128-bit key and 192-bit blocks the block size decides, giving 12.
    cipher.SetSizes(256, 256);
    EXPECT_EQ(cipher.GetRounds(), 14);
    cipher.SetSizes(128, 192);
    EXPECT_EQ(cipher.GetRounds(), 12);
}

TEST(AesCipherTest, CbcFromAZeroChainGivesTheDataBackAfterARandomFirstBlock) {
    const std::string key = CryptAlgorithm::RandomBytes(16);
    const std::string data = CryptAlgorithm::RandomBytes(16 * 5);
    // The random block does the work of an initialisation vector: the chain starts at zero, so the
    // first cipher block depends on random bytes and alters all that follow. One block and five of
    // data make the count of 6 below.
    std::string buffer = CryptAlgorithm::RandomBytes(16) + data;
    AesCipher cipher;
    cipher.SetSizes(128, 128);
    cipher.SetEncryptKey(Bytes(key));
    std::string encrypted(buffer.size(), '\0');
    cipher.EncryptBlocks(Bytes(buffer), Bytes(encrypted), 6, AesChainMode::Cbc);
    // Chained: equal plain blocks do not give equal cipher blocks.
    EXPECT_NE(encrypted.substr(16, 16), encrypted.substr(32, 16));
    cipher.SetDecryptKey(Bytes(key));
    std::string decrypted(buffer.size(), '\0');
    cipher.DecryptBlocks(Bytes(encrypted), Bytes(decrypted), 6, AesChainMode::Cbc);
    // The leading random block is skipped, as a reader of such data would drop it.
    EXPECT_EQ(decrypted.substr(16), data);
    // Another mode, or no blocks, leaves the output alone.
    std::string untouched(32, 'x');
    // The enumeration has a fixed underlying type, so 2 is a valid value that names no mode. Both
    // calls return before touching the output.
    cipher.DecryptBlocks(Bytes(encrypted), Bytes(untouched), 2, static_cast<AesChainMode>(2));
    cipher.EncryptBlocks(Bytes(encrypted), Bytes(untouched), 0, AesChainMode::Cbc);
    EXPECT_EQ(untouched, std::string(32, 'x'));
}

TEST(AesCipherTest, ThreadsThatBuildTheTablesFirstAllCipherAlike) {
    const std::string key = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    std::array<std::string, 8> results;
    std::vector<std::thread> threads;
    for (std::string& result : results) {
        // Each thread makes its own cipher, because an object's round keys must not be shared
        // while they are set. The key and plain text are only read, and each thread writes its own
        // element of `results`, which never moves.
        threads.emplace_back([&] {
            AesCipher cipher;
            cipher.SetSizes(128, 128);
            cipher.SetEncryptKey(Bytes(key));
            result.assign(16, '\0');
            cipher.EncryptBlock(Bytes(plain), Bytes(result));
        });
    }
    for (std::thread& thread : threads) {
        // Joining makes the results visible to this thread, and a thread still joinable at its
        // destruction would end the program.
        thread.join();
    }
    for (const std::string& result : results) {
        EXPECT_EQ(ToHex(result), "69c4e0d86a7b0430d8cdb78070b4c55a");
    }
}

TEST(RandomBytesTest, GivesAsManyBytesAsAskedAndNeverTheSame) {
    EXPECT_TRUE(CryptAlgorithm::RandomBytes(0).empty());
    // A request this large may be filled by several reads inside RandomBytes, so its size also
    // checks that the pieces add up.
    const std::string a = CryptAlgorithm::RandomBytes(1 << 20);
    const std::string b = CryptAlgorithm::RandomBytes(32);
    EXPECT_EQ(a.size(), 1u << 20);
    // Equal runs of 32 random bytes have a chance of 1 in 2^256, so a match means a repeating
    // source.
    EXPECT_NE(a.substr(0, 32), b);
    // Every byte value turns up in a megabyte of random bytes.
    std::array<bool, 256> seen{};
    for (unsigned char c : a) {
        seen[c] = true;
    }
    // Each value is expected about 4096 times in 2^20 bytes, so a missing one points to bytes left
    // unfilled or skewed, not to chance.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

}  // namespace
}  // namespace Core
