/*
 * Checks the handler in two states where it has no cipher. Without an encryption dictionary any
 * password opens the file and objects pass through unchanged; with a dictionary but no algorithm
 * the file counts as encrypted and refuses to open.
 */
#include "security/crypt_system.h"

#include <gtest/gtest.h>

#include "objects/pdf_objects.h"
#include "objects/test_resolver.h"

namespace Core {
namespace {

TEST(CryptSystemTest, WithoutEncryptionNothingIsEncryptedOrDecrypted) {
    Testing::TestResolver file;
    PDFObjectArray id;
    id.Add(std::make_unique<PDFObjectHexString>(std::string(16, 'a')));
    CryptSystem crypt(nullptr, &id, file);
    EXPECT_FALSE(crypt.HasSecurityHandler());
    EXPECT_FALSE(crypt.EncryptsForSave());
    EXPECT_TRUE(crypt.Authenticate(u""));
    EXPECT_TRUE(crypt.Authenticate(u"any password"));
    EXPECT_EQ(crypt.GetEncryptDictionary(), nullptr);
    ASSERT_NE(crypt.GetID(), nullptr);
    EXPECT_EQ(crypt.GetID()->GetCount(), 1u);

    PDFObjectLiteral literal(std::string("secret"));
    // The explicit length keeps the value at exactly two bytes.
    PDFObjectHexString hex(std::string("\x01\x02", 2));
    crypt.Decrypt(literal, 5, 0);
    crypt.Decrypt(hex, 5, 0);
    crypt.Encrypt(literal, 5, 0);
    EXPECT_EQ(literal.GetValue(), "secret");
    EXPECT_EQ(hex.GetValue(), std::string("\x01\x02", 2));
    // Other kinds are left alone too, whatever the number.
    PDFObjectInt number(3);
    // An integer does not throw here, because the missing algorithm ends the call before the type
    // is judged.
    crypt.Decrypt(number, 5, 0);

    // A stream's data state becomes 2, its data unchanged.
    PDFObjectStream stream(std::string_view("stream bytes"));
    stream.SetObjectNumber(7, 0);
    // The number 0 passed in does not matter, as streams use the one set on them.
    crypt.Decrypt(stream, 0, 0);
    EXPECT_EQ(stream.GetDataState(), StreamDataState::Decrypted);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize()),
              "stream bytes");
    crypt.Encrypt(stream, 0, 0);
    EXPECT_EQ(stream.GetDataSize(), 12u);
    // Nothing is pending, so this must change nothing.
    crypt.TakeOverPendingSecurity();
    EXPECT_FALSE(crypt.HasSecurityHandler());
}

TEST(CryptSystemTest, AnEncryptedFileWithoutItsCipherDoesNotOpen) {
    Testing::TestResolver file;
    auto encrypt = std::make_unique<PDFObjectDictionary>();
    encrypt->SetObject("Filter", PDFObjectName("Standard"));
    CryptSystem crypt(encrypt.get(), nullptr, file);
    // Freed before the checks, which therefore read the handler's own copy.
    encrypt.reset();
    ASSERT_NE(crypt.GetEncryptDictionary(), nullptr);
    EXPECT_NE(crypt.GetEncryptDictionary()->GetObject("Filter"), nullptr);
    EXPECT_EQ(crypt.GetID(), nullptr);
    EXPECT_TRUE(crypt.HasSecurityHandler());
    // Without its cipher nothing is encrypted: strings and streams stay as they were read.
    EXPECT_FALSE(crypt.EncryptsForSave());
    EXPECT_FALSE(crypt.Authenticate(u""));
}

}  // namespace
}  // namespace Core
