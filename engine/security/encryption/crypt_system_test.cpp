// The security handler on encryption dictionaries made here: reading them, opening, ciphering
// objects, writing a new dictionary and committing it.
#include "engine/security/encryption/crypt_system.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_256.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"
#include "engine/security/encryption/crypt_file_target.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

// Shared by Written and the readers in the tests, because the RC4 and AES-128 keys depend on the
// document ID: a dictionary made with one ID would not open with another.
const std::string kId = "0123456789ABCDEF";

// Takes what WriteEncryptDictionary hands the file.
class RecordingTarget final : public CryptFileTarget {
public:
    std::shared_ptr<PDFObjectReference> AddIndirectObject(
        std::shared_ptr<PDFObject> object) override {
        // The cast holds because WriteEncryptDictionary adds nothing but the encryption
        // dictionary. Keeping the shared pointer lets a test read it after the CryptSystem is
        // gone.
        added = std::static_pointer_cast<PDFObjectDictionary>(object);
        // A fixed number that tests can look for: in the output as "41 0 obj", and in recorded.
        return std::make_shared<PDFObjectReference>(41, 0);
    }
    void SetTrailerEncrypt(const PDFObject* value) override {
        // Needed beside encrypt, which is null both when the trailer was never touched and when
        // its entry was cleared. Removing security must do the second.
        encryptSet = true;
        // Cloned because the reference passed in belongs to a local of WriteEncryptDictionary and
        // ends with that call.
        encrypt = value != nullptr ? value->Clone() : nullptr;
    }
    void SetTrailerID(std::unique_ptr<PDFObject> value) override { id = std::move(value); }
    void RecordWrittenObject(uint32_t number, uint16_t, int64_t offset) override {
        recorded = number;
        recordedAt = offset;
    }

    std::shared_ptr<PDFObjectDictionary> added;
    bool encryptSet = false;
    std::unique_ptr<PDFObject> encrypt;
    std::unique_ptr<PDFObject> id;
    uint32_t recorded = 0;
    // Starts at -1 because 0 is a genuine offset, the one expected when the dictionary is the
    // first thing written.
    int64_t recordedAt = -1;
};

// Two equal elements, as WriteEncryptDictionary makes them for a file without an ID.
std::unique_ptr<PDFObjectArray> IdArray(const std::string& first) {
    auto id = std::make_unique<PDFObjectArray>();
    id->Add(std::make_unique<PDFObjectHexString>(first));
    id->Add(std::make_unique<PDFObjectHexString>(first));
    return id;
}

// The dictionary a save would write for these parameters.
std::shared_ptr<PDFObjectDictionary> Written(const CryptParams& params,
                                             const PDFObjectArray* id = nullptr) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> fallback = IdArray(kId);
    // Built without an encryption dictionary, so the parameters go through the same path as a
    // first encryption: SetParams computes O and U for a pending algorithm and the write uses it.
    // Nothing is committed.
    CryptSystem crypt(nullptr, id != nullptr ? id : fallback.get(), file);
    crypt.SetParams(params);
    CMemory_Output_Buffer out;
    RecordingTarget target;
    crypt.WriteEncryptDictionary(out, target);
    EXPECT_NE(out.GetString().find("41 0 obj"), std::string::npos);
    return target.added;
}

// The passwords are never both empty by default, because parameters without any password mean
// removal and Written would then have no dictionary to return. The user and owner passwords differ
// so that tests can tell which one opened.
CryptParams Secure(int32_t type, std::u16string user = u"u", std::u16string owner = u"o") {
    CryptParams params;
    params.SetAlgorithmType(type);
    params.SetUserPassword(std::move(user));
    params.SetOwnerPassword(std::move(owner));
    return params;
}

std::string StreamText(const PDFObjectStream& stream) {
    // A stream emptied by FreeData may have no buffer, and std::string must not be built from a
    // null pointer.
    return stream.GetData() == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
}

std::string ErrorOf(const PDFObjectDictionary& encrypt, const PDFObjectArray* id = nullptr) {
    Testing::TestResolver file;
    try {
        CryptSystem crypt(&encrypt, id, file);
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

TEST(CryptSystemTest, WithoutEncryptionNothingIsCiphered) {
    Testing::TestResolver file;
    PDFObjectDictionary eff;
    eff.SetObject("EFF", PDFObjectName("StdCF"));
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    // The cast gives both elements the same type, without which the braced list could not be
    // deduced. A null dictionary and one with EFF must behave alike: neither creates an algorithm.
    for (const PDFObjectDictionary* encrypt : {static_cast<PDFObjectDictionary*>(nullptr), &eff}) {
        CryptSystem crypt(encrypt, id.get(), file);
        EXPECT_FALSE(crypt.IsEncrypted());
        EXPECT_FALSE(crypt.EncryptsForSave());
        EXPECT_TRUE(crypt.CheckUserPassword(u"any"));
        EXPECT_TRUE(crypt.CheckOwnerPassword(u""));
        EXPECT_EQ(crypt.GetDocumentId(), kId);
        PDFObjectLiteral literal(std::string("secret"));
        crypt.Decrypt(literal, 5, 0);
        crypt.Encrypt(literal, 5, 0);
        EXPECT_EQ(literal.GetValue(), "secret");
        PDFObjectStream stream(std::string_view("stream bytes"));
        // Set to Stored first, so that the Decrypted state seen afterwards can come only from
        // Decrypt.
        stream.SetDataState(StreamDataState::Stored);
        crypt.Decrypt(stream, 0, 0);
        EXPECT_EQ(stream.GetDataState(), StreamDataState::Decrypted);
        EXPECT_EQ(StreamText(stream), "stream bytes");
        // Removing security that is not there writes nothing.
        CMemory_Output_Buffer out;
        RecordingTarget target;
        crypt.WriteEncryptDictionary(out, target);
        EXPECT_FALSE(target.encryptSet);
        EXPECT_EQ(target.added, nullptr);
    }
    // No ID at all loads too; its keys use an empty one.
    CryptSystem noId(nullptr, nullptr, file);
    EXPECT_TRUE(noId.GetDocumentId().empty());
}

TEST(CryptSystemTest, DictionariesThatDoNotOpen) {
    const std::shared_ptr<PDFObjectDictionary> good = Written(Secure(kCryptRc4BitCountFrom40To128));
    // Each case edits a fresh copy of the good dictionary, so one defect never carries over into
    // the next. A null value removes the key.
    const auto changed = [&good](const char* key, const PDFObject* value) {
        PDFObjectDictionary copy(*good);
        if (value == nullptr) {
            copy.RemoveObject(key);
        } else {
            copy.SetObject(key, *value);
        }
        return copy;
    };
    // One byte short of the 32 that U needs.
    const PDFObjectLiteral shortU(std::string(31, 'u'));
    const PDFObjectName publicKey("Adobe.PubSec");
    const PDFObjectReference r(3, 0);
    const PDFObjectInt r7(7);
    // 256 bits become 32 bytes, which passes the reading of the dictionary and is refused by the
    // RC4 algorithm, limited to 128 bits. It covers the constructor's translation of that refusal
    // into the structure error.
    const PDFObjectInt length256(256);
    const struct {
        const char* key;
        const PDFObject* value;
        const char* error;
    } cases[] = {
        {"U", &shortU, "Wrong encryption dictionary structure"},
        {"O", nullptr, "Wrong encryption dictionary structure"},
        {"R", nullptr, "Wrong encryption dictionary structure"},
        {"R", &r, "Wrong encryption dictionary structure"},  // references are not resolved
        {"P", nullptr, "Wrong encryption dictionary structure"},
        {"Length", &length256, "Wrong encryption dictionary structure"},
        {"Filter", &publicKey, "unsupported security handler"},
        {"R", &r7, "Unsupported CryptAlgorithm type"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(changed(c.key, c.value)), c.error) << c.key;
    }
    // A crypt filter method nobody knows.
    PDFObjectDictionary unknown(*Written(Secure(kCryptAesBitCount128)));
    auto* filters = static_cast<PDFObjectDictionary*>(unknown.GetObject("CF"));
    // StmF and StrF both name StdCF and the dictionary has V 4, so the unknown method reaches the
    // check; below V 4 it would not be looked at there.
    static_cast<PDFObjectDictionary*>(filters->GetObject("StdCF"))
        ->SetObject("CFM", PDFObjectName("SM4"));
    EXPECT_EQ(ErrorOf(unknown), "unsupported security handler");
    // Revisions 5 and 6 need U and O of 48 bytes and their three further entries.
    PDFObjectDictionary aes256(*Written(Secure(kCryptAesBitCount256)));
    EXPECT_EQ(static_cast<const PDFObjectInt*>(aes256.GetObject("R"))->GetInteger(), 6);
    // The same entries serve both revisions, as the reader asks for the same sizes and the same
    // three keys. Construction checks no password, so changing R alone gives no error.
    for (const int64_t revision : {5, 6}) {
        aes256.SetObject("R", PDFObjectInt(revision));
        EXPECT_EQ(ErrorOf(aes256), "");
        for (const char* key : {"UE", "OE", "Perms"}) {
            PDFObjectDictionary copy(aes256);
            copy.RemoveObject(key);
            EXPECT_EQ(ErrorOf(copy), "Wrong encryption dictionary structure") << key;
        }
        PDFObjectDictionary shortO(aes256);
        // 40 bytes satisfy the general minimum of 32 but not the 48 of these revisions, so the
        // second check must be the one that refuses.
        shortO.SetObject("O", PDFObjectLiteral(std::string(40, 'o')));
        EXPECT_EQ(ErrorOf(shortO), "Wrong encryption dictionary structure");
    }
    // ErrorOf sees only the message. Here the exception must arrive with its own type and the
    // revision it carries, which depends on the constructor rethrowing it before its general
    // handler.
    try {
        Testing::TestResolver file;
        const PDFObjectDictionary r7Dictionary = changed("R", &r7);
        CryptSystem crypt(&r7Dictionary, nullptr, file);
        ADD_FAILURE();
    } catch (const UnsupportedCryptRevision& e) {
        EXPECT_EQ(e.GetRevision(), 7);
    }
}

TEST(CryptSystemTest, TheCryptFilterChoosesTheAlgorithm) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    // R 4 written with V2 reads as RC4, and is written again as V 4 with V2.
    CryptParams rc4 = Secure(kCryptAesBitCount128);
    // The method overrides the AES choice made by Secure, and V 4 is kept in the written
    // dictionary, so the reader heeds the crypt filter.
    rc4.SetCFM("V2");
    rc4.SetV(4);
    const std::shared_ptr<PDFObjectDictionary> v4 = Written(rc4);
    CryptSystem read(v4.get(), id.get(), file);
    ASSERT_TRUE(read.CheckUserPassword(u"u"));
    EXPECT_EQ(read.GetParams().GetAlgorithmType(), kCryptRc4BitCountFrom40To128);
    CMemory_Output_Buffer out;
    RecordingTarget target;
    // With no SetParams on this object, the file's own security is written again, which covers the
    // branch without a pending algorithm. V comes out as 4 because a V that is not 0 is kept.
    read.WriteEncryptDictionary(out, target);
    ASSERT_NE(target.added, nullptr);
    EXPECT_EQ(target.added->GetObject("V")->GetNumber(file)->GetInteger(), 4);
    const auto* stdCF = static_cast<const PDFObjectDictionary*>(
        static_cast<const PDFObjectDictionary*>(target.added->GetObject("CF"))->GetObject("StdCF"));
    EXPECT_EQ(static_cast<const PDFObjectName*>(stdCF->GetObject("CFM"))->GetValue(), "V2");
    // V 2 with R 3 stays V 2.
    const std::shared_ptr<PDFObjectDictionary> v2 = Written(Secure(kCryptRc4BitCountFrom40To128));
    EXPECT_EQ(v2->GetObject("V")->GetNumber(file)->GetInteger(), 2);
    // CF given by reference counts as absent: R 4 is then AES-128.
    PDFObjectDictionary byReference(*Written(Secure(kCryptAesBitCount128)));
    // DictionaryEntry gives null for a reference, the filter method is then empty, and AES-128
    // must still be chosen and open with the same password.
    byReference.SetObject("CF", PDFObjectReference(9, 0));
    CryptSystem aes(&byReference, id.get(), file);
    EXPECT_EQ(aes.GetParams().GetAlgorithmType(), kCryptAesBitCount128);
    EXPECT_TRUE(aes.CheckUserPassword(u"u"));
}

TEST(CryptSystemTest, IdentityFiltersLeaveTheirObjectsAsStored) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    PDFObjectDictionary encrypt(*Written(Secure(kCryptAesBitCount128)));
    // Only the stream filter changes. The algorithm must now be found through the string filter,
    // whose method is still AESV2.
    encrypt.SetObject("StmF", PDFObjectName("Identity"));
    CryptSystem crypt(&encrypt, id.get(), file);
    ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
    PDFObjectStream stream(std::string_view("BT /F1 12 Tf (plain) Tj ET"));
    // The key of a stream comes from the number it carries, which is why the calls below can pass
    // 0.
    stream.SetObjectNumber(4, 0);
    crypt.Decrypt(stream, 0, 0);
    EXPECT_EQ(StreamText(stream), "BT /F1 12 Tf (plain) Tj ET");
    // Its strings are still encrypted; a save with its own security keeps both so.
    PDFObjectLiteral text(std::string("text"));
    crypt.Encrypt(text, 4, 0);
    // AES makes 32 bytes of the 4: a 16-byte initialization vector and one block of padded text.
    // An unchanged size would mean that the Identity of the streams had spread to strings.
    EXPECT_EQ(text.GetValue().size(), 32u);
    crypt.Encrypt(stream, 0, 0);
    EXPECT_EQ(StreamText(stream), "BT /F1 12 Tf (plain) Tj ET");
    CMemory_Output_Buffer out;
    RecordingTarget target;
    crypt.WriteEncryptDictionary(out, target);
    EXPECT_EQ(static_cast<const PDFObjectName*>(target.added->GetObject("StmF"))->GetValue(),
              "Identity");
    EXPECT_EQ(static_cast<const PDFObjectName*>(target.added->GetObject("StrF"))->GetValue(),
              "StdCF");
}

TEST(CryptSystemTest, ObjectsRoundTripThroughEveryAlgorithm) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    for (int32_t type = 0; type <= 3; ++type) {
        const std::shared_ptr<PDFObjectDictionary> encrypt = Written(Secure(type));
        CryptSystem crypt(encrypt.get(), id.get(), file);
        EXPECT_TRUE(crypt.IsEncrypted());
        EXPECT_FALSE(crypt.CheckUserPassword(u"x"));
        // Before a password succeeded there is no key to cipher with.
        PDFObjectLiteral early(std::string("early"));
        // The type is part of the check: a missing key is a logic_error, unlike the runtime_error
        // expected further down for a wrong object type.
        EXPECT_THROW(crypt.Encrypt(early, 3, 0), std::logic_error);
        ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
        EXPECT_EQ(crypt.GetOpenedWith(), CryptPasswordKind::User);
        EXPECT_TRUE(crypt.EncryptsForSave());

        PDFObjectLiteral literal(std::string("a literal"));
        PDFObjectHexString hex(std::string("\x01\x02\x03", 3));
        PDFObjectLiteral empty(std::string(""));
        for (PDFObjectString* string :
             std::initializer_list<PDFObjectString*>{&literal, &hex, &empty}) {
            const std::string before = string->GetValue();
            crypt.Encrypt(*string, 12, 1);
            // One line for both outcomes: a string with content must change and an empty one must
            // not. For the empty string, before.empty() is true and so is the equality.
            EXPECT_EQ(string->GetValue() == before, before.empty()) << type;
            crypt.Decrypt(*string, 12, 1);
            EXPECT_EQ(string->GetValue(), before) << type;
        }
        // Strings of objects inside object streams come with number 0 and stay as they are.
        PDFObjectLiteral inside(std::string("inside"));
        crypt.Decrypt(inside, 0, 0);
        EXPECT_EQ(inside.GetValue(), "inside");

        PDFObjectStream stream(std::string_view("stream content of some length"));
        // The argument 0 in the next calls would make Decrypt skip a string; streams are exempt
        // from that and use the 12 set here.
        stream.SetObjectNumber(12, 0);
        crypt.Encrypt(stream, 0, 0);
        EXPECT_EQ(stream.GetDataState(), StreamDataState::Stored);
        crypt.Decrypt(stream, 0, 0);
        EXPECT_EQ(stream.GetDataState(), StreamDataState::Decrypted);
        EXPECT_EQ(StreamText(stream), "stream content of some length") << type;

        PDFObjectInt number(3);
        // Objects that are neither strings nor streams are refused in both directions, with
        // logic_error from Decrypt and runtime_error from Encrypt.
        EXPECT_THROW(crypt.Decrypt(number, 1, 0), std::logic_error);
        EXPECT_THROW(crypt.Encrypt(number, 1, 0), std::runtime_error);
        // Signature placeholders are written as they are.
        PDFObjectHexSignature placeholder(std::string(8, '\0'));
        crypt.Encrypt(placeholder, 12, 0);
        EXPECT_EQ(placeholder.GetValue(), std::string(8, '\0'));
    }
}

TEST(CryptSystemTest, DamagedAesStreamsReadEmptyAndMetadataMayStayPlain) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    CryptParams params = Secure(kCryptAesBitCount128);
    params.SetEncryptMetadata(false);
    const std::shared_ptr<PDFObjectDictionary> encrypt = Written(params);
    CryptSystem crypt(encrypt.get(), id.get(), file);
    ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
    // 20 bytes cannot be AES output: after the 16-byte initialization vector just 4 remain, less
    // than a block. The failure is absorbed in Decrypt, and the stream ends empty but marked as
    // decrypted.
    PDFObjectStream damaged(std::string_view("twenty bytes of data"));
    damaged.SetObjectNumber(5, 0);
    crypt.Decrypt(damaged, 0, 0);
    EXPECT_EQ(damaged.GetDataSize(), 0u);
    EXPECT_EQ(damaged.GetDataState(), StreamDataState::Decrypted);

    // Plain for two different reasons: Metadata because EncryptMetadata is false in this
    // dictionary, XRef whatever the dictionary says. Decrypt must leave them alone too, or the
    // text would be garbled on reading.
    for (const char* type : {"Metadata", "XRef"}) {
        PDFObjectStream plain(std::string_view("<x:xmpmeta/>"));
        plain.SetObject("Type", PDFObjectName(type));
        plain.SetObjectNumber(6, 0);
        crypt.Encrypt(plain, 0, 0);
        EXPECT_EQ(StreamText(plain), "<x:xmpmeta/>");
        crypt.Decrypt(plain, 0, 0);
        EXPECT_EQ(StreamText(plain), "<x:xmpmeta/>");
    }
}

TEST(CryptSystemTest, TheOwnerPasswordOpensAndIsRemembered) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    for (int32_t type = 0; type <= 3; ++type) {
        const std::shared_ptr<PDFObjectDictionary> encrypt = Written(Secure(type, u"u", u"o"));
        CryptSystem crypt(encrypt.get(), id.get(), file);
        // Asked before anything opened the document: the stored passwords are still empty, so no
        // candidate is right.
        EXPECT_FALSE(crypt.CheckOwnerPassword(u""));
        // The owner password is given to the user check. The empty password and "o" both fail as
        // user passwords, after which "o" succeeds as the owner's.
        ASSERT_TRUE(crypt.CheckUserPassword(u"o")) << type;
        EXPECT_EQ(crypt.GetOpenedWith(), CryptPasswordKind::Owner);
        // The argument is wrong in both calls; they succeed through the password remembered when
        // the document opened.
        EXPECT_TRUE(crypt.CheckOwnerPassword(u""));
        EXPECT_TRUE(crypt.CheckUserPassword(u""));
        // A round trip shows that opening as owner produced a usable file key, not merely a
        // positive answer.
        PDFObjectLiteral text(std::string("text"));
        crypt.Encrypt(text, 2, 0);
        crypt.Decrypt(text, 2, 0);
        EXPECT_EQ(text.GetValue(), "text");
    }
}

TEST(CryptSystemTest, NewSecurityIsPendingUntilCommitted) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    const std::shared_ptr<PDFObjectDictionary> rc4 = Written(Secure(kCryptRc4BitCount40));
    CryptSystem crypt(rc4.get(), id.get(), file);
    ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
    crypt.SetParams(Secure(kCryptAesBitCount256, u"new", u"owner"));
    // Revision 6 belongs to the pending AES-256, so GetParams already describes the next save
    // although the file is still under RC4.
    EXPECT_EQ(crypt.GetParams().GetR(), 6);
    // Objects read meanwhile still decrypt with the file's own security.
    PDFObjectLiteral text(std::string("text"));
    crypt.Encrypt(text, 3, 0);  // with the pending AES-256
    // The size shows which algorithm ran: RC4 would have kept 4 bytes, while AES gives a 16-byte
    // vector and a padded block.
    EXPECT_EQ(text.GetValue().size(), 32u);

    CMemory_Output_Buffer out;
    RecordingTarget target;
    crypt.WriteEncryptDictionary(out, target);
    ASSERT_NE(target.added, nullptr);
    ASSERT_NE(target.encrypt, nullptr);
    EXPECT_EQ(target.recorded, 41u);
    // The buffer was empty before the call, so the offset recorded ahead of the write is 0. A
    // value taken after the write would point past the object.
    EXPECT_EQ(target.recordedAt, 0);
    EXPECT_EQ(target.id, nullptr);  // the file has an ID
    // The new dictionary's strings are written as they are.
    EXPECT_EQ(static_cast<const PDFObjectString*>(target.added->GetObject("U"))->GetValue(),
              crypt.GetParams().GetU());
    crypt.CommitSecurity();
    EXPECT_EQ(crypt.GetParams().GetR(), 6);
    // Decrypt works with the current algorithm, so text ciphered by the pending one can be read
    // back only once the commit has made it current.
    crypt.Decrypt(text, 3, 0);
    EXPECT_EQ(text.GetValue(), "text");

    // Parameters without passwords remove security.
    crypt.SetParams(CryptParams());
    // False although the file is still encrypted: pending parameters without a password switch
    // ciphering off for the save at once.
    EXPECT_FALSE(crypt.EncryptsForSave());
    PDFObjectLiteral plain(std::string("plain"));
    crypt.Encrypt(plain, 3, 0);
    EXPECT_EQ(plain.GetValue(), "plain");
    RecordingTarget removal;
    crypt.WriteEncryptDictionary(out, removal);
    // Set but null is the sign of removal: the trailer's entry was cleared and no dictionary was
    // added.
    EXPECT_TRUE(removal.encryptSet);
    EXPECT_EQ(removal.encrypt, nullptr);
    EXPECT_EQ(removal.added, nullptr);
    // Writing alone changes nothing for reading; the old security stays in force until
    // CommitSecurity.
    EXPECT_TRUE(crypt.IsEncrypted());
    crypt.CommitSecurity();
    EXPECT_FALSE(crypt.IsEncrypted());
    EXPECT_TRUE(crypt.CheckUserPassword(u""));
}

// Asked again and again (a password dialog, a tool that tries its passwords), each algorithm
// answers as the first time: the empty password stays refused until one that opens is given,
// and new security with an empty open password opens without one.
TEST(CryptSystemTest, RepeatedChecksAnswerAsTheFirstAndNewSecurityIsCheckedAnew) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    for (int32_t type = 0; type <= 3; ++type) {
        SCOPED_TRACE(type);
        const std::shared_ptr<PDFObjectDictionary> encrypt = Written(Secure(type, u"u", u"o"));
        CryptSystem crypt(encrypt.get(), id.get(), file);
        // The first round makes CryptSystem note that the empty password was refused, and the
        // second runs through the shortcut built on that note. Answers must not differ.
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(crypt.CheckUserPassword(u""));
            EXPECT_FALSE(crypt.CheckUserPassword(u"x"));
            EXPECT_FALSE(crypt.CheckOwnerPassword(u""));
            // "u" is the right user password but not the owner's, and asking must not open the
            // document: GetOpenedWith is still None below.
            EXPECT_FALSE(crypt.CheckOwnerPassword(u"u"));
        }
        EXPECT_EQ(crypt.GetOpenedWith(), CryptPasswordKind::None);
        ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
        EXPECT_EQ(crypt.GetOpenedWith(), CryptPasswordKind::User);
        // The password that opened is remembered and answers for an empty one.
        EXPECT_TRUE(crypt.CheckUserPassword(u""));
        EXPECT_TRUE(crypt.CheckOwnerPassword(u"o"));
        EXPECT_TRUE(crypt.CheckOwnerPassword(u"o"));

        // An empty user password is allowed because the owner password still counts as one, so
        // this is not a removal. CommitSecurity must drop the refusal noted in the rounds above
        // for the empty password to be tried again.
        crypt.SetParams(Secure(type, u"", u"owner"));
        crypt.CommitSecurity();
        EXPECT_TRUE(crypt.CheckUserPassword(u""));
        EXPECT_TRUE(crypt.CheckOwnerPassword(u"owner"));
    }
}

TEST(CryptSystemTest, AFileWithoutAnIdGetsOneWithItsFirstSecurity) {
    Testing::TestResolver file;
    CryptSystem crypt(nullptr, nullptr, file);
    crypt.SetParams(Secure(kCryptRc4BitCountFrom40To128));
    CMemory_Output_Buffer out;
    RecordingTarget target;
    crypt.WriteEncryptDictionary(out, target);
    ASSERT_NE(target.id, nullptr);
    const auto& id = static_cast<const PDFObjectArray&>(*target.id);
    ASSERT_EQ(id.GetCount(), 2u);
    const std::string first = static_cast<const PDFObjectString*>(id.Get(0))->GetValue();
    // The 16 random bytes SetParams asks for when the document has no ID.
    EXPECT_EQ(first.size(), 16u);
    PDFObjectLiteral text(std::string("text"));
    // Ciphered before the commit, hence with the pending algorithm and its new ID, as during a
    // save.
    crypt.Encrypt(text, 3, 0);
    crypt.CommitSecurity();
    EXPECT_EQ(crypt.GetDocumentId(), first);
    // A reader of the saved file finds the keys through that ID.
    CryptSystem reader(target.added.get(), &id, file);
    ASSERT_TRUE(reader.CheckUserPassword(u"u"));
    reader.Decrypt(text, 3, 0);
    EXPECT_EQ(text.GetValue(), "text");
}

TEST(CryptSystemTest, SignatureDictionariesAreKnownByTypeOrByteRange) {
    PDFObjectDictionary sig;
    sig.SetObject("Type", PDFObjectName("Sig"));
    PDFObjectDictionary byteRange;
    // An empty array is enough, since the presence of the key is what counts. The annotation shows
    // the reverse: having Contents does not make a dictionary a signature.
    byteRange.SetObject("ByteRange", PDFObjectArray());
    PDFObjectDictionary annotation;
    annotation.SetObject("Type", PDFObjectName("Annot"));
    annotation.SetObject("Contents", PDFObjectHexString(std::string("note")));
    EXPECT_TRUE(CryptSystem::IsSignatureDictionary(sig));
    EXPECT_TRUE(CryptSystem::IsSignatureDictionary(byteRange));
    EXPECT_FALSE(CryptSystem::IsSignatureDictionary(annotation));
}

TEST(CryptSystemTest, ThreadsDecryptTogether) {
    Testing::TestResolver file;
    const std::unique_ptr<PDFObjectArray> id = IdArray(kId);
    const std::shared_ptr<PDFObjectDictionary> encrypt = Written(Secure(kCryptAesBitCount128));
    CryptSystem crypt(encrypt.get(), id.get(), file);
    ASSERT_TRUE(crypt.CheckUserPassword(u"u"));
    std::vector<std::thread> threads;
    // Sized before the threads start, so the vector never reallocates, and each thread writes its
    // own element. Distinct int elements can be written at the same time without a race.
    std::vector<int> correct(6, 0);
    for (size_t t = 0; t < correct.size(); ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([&crypt, &correct, t] {
            for (int k = 0; k < 50; ++k) {
                // Gives each text its own object number, and so its own key: t 2 and k 5 make 206.
                // The added 1 keeps the first number from being 0, which Decrypt would skip.
                const auto number = static_cast<uint32_t>(t * 100 + k + 1);
                PDFObjectLiteral text(std::string("thread text ") + std::to_string(number));
                const std::string before = text.GetValue();
                // The lock is held per call, so other threads may cipher with other numbers
                // between these two lines. A key left over from another call would show as a wrong
                // text.
                crypt.Encrypt(text, number, 0);
                crypt.Decrypt(text, number, 0);
                correct[t] += text.GetValue() == before ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        // Joined before the counts are read, which makes the threads' writes visible here.
        thread.join();
    }
    for (int count : correct) {
        EXPECT_EQ(count, 50);
    }
}

}  // namespace
}  // namespace Core
