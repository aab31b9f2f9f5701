/*
 * Applies the PDF standard security handler to the strings and streams of one document. The
 * constructor reads the encryption dictionary into CryptParams and builds the current algorithm
 * from them; a password check must succeed before that algorithm has a key to cipher with.
 * Replacement security lives beside it: SetParams prepares a pending algorithm, Encrypt and
 * WriteEncryptDictionary prefer it, Decrypt stays with the current one, and CommitSecurity swaps
 * the two after a save. Methods here that use this state after construction take a mutex that is
 * not recursive, so the private helpers rely on the caller's lock and must not take it again.
 */
#include "engine/security/encryption/crypt_system.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_128.h"
#include "engine/security/encryption/crypt_algorithm_aes_bit_count_256.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_40.h"
#include "engine/security/encryption/crypt_algorithm_rc4_bit_count_from_40_to_128.h"
#include "engine/security/encryption/crypt_file_target.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

constexpr const char* kWrongStructure = "Wrong encryption dictionary structure";
constexpr const char* kUnsupportedHandler = "unsupported security handler";

// Being noreturn lets callers dereference a pointer right after the null test that calls this.
[[noreturn]] void WrongStructure() {
    throw std::logic_error(kWrongStructure);
}

// Absent and mistyped both come back as null, so callers need a single test. ClassOf is asked
// instead of one type tag because literal and hex strings are both handled as PDFObjectString.
const PDFObjectString* StringEntry(const PDFObjectDictionary& dictionary, std::string_view key) {
    const PDFObject* value = dictionary.GetObject(key);
    return value != nullptr && PDFObjectString::ClassOf(*value)
               ? static_cast<const PDFObjectString*>(value)
               : nullptr;
}

// An indirect reference has a type of its own and is not followed. R given as a reference
// therefore ends as a structure error, while Length given as one is ignored and the default key
// length stays.
const PDFObjectInt* IntEntry(const PDFObjectDictionary& dictionary, std::string_view key) {
    const PDFObject* value = dictionary.GetObject(key);
    return value != nullptr && value->GetType() == EPOT_Int
               ? static_cast<const PDFObjectInt*>(value)
               : nullptr;
}

const PDFObjectName* NameEntry(const PDFObjectDictionary& dictionary, std::string_view key) {
    const PDFObject* value = dictionary.GetObject(key);
    return value != nullptr && value->GetType() == EPOT_Name
               ? static_cast<const PDFObjectName*>(value)
               : nullptr;
}

// A dictionary given by reference counts as absent, as in the other entry helpers. For CF this
// means that no crypt filter is found and the revision decides the algorithm.
const PDFObjectDictionary* DictionaryEntry(const PDFObjectDictionary& dictionary,
                                           std::string_view key) {
    const PDFObject* value = dictionary.GetObject(key);
    return value != nullptr && value->GetType() == EPOT_Dictionary
               ? static_cast<const PDFObjectDictionary*>(value)
               : nullptr;
}

// A required string of at least `minimum` bytes; `keep` bytes of it (all when 0).
std::string RequiredString(const PDFObjectDictionary& dictionary, std::string_view key,
                           size_t minimum, size_t keep = 0) {
    const PDFObjectString* value = StringEntry(dictionary, key);
    if (value == nullptr || value->GetValue().size() < minimum) {
        WrongStructure();
    }
    // Bytes after the useful part are dropped when keep is set: a 40-byte UE read with 32 and 32
    // comes back as its first 32 bytes. U and O are read with keep 0, because revisions 5 and 6
    // need their bytes beyond 32.
    return keep == 0 ? value->GetValue() : value->GetValue().substr(0, keep);
}

// Null is accepted, so the result of GetObject can be passed straight in.
bool IsNamed(const PDFObject* value, std::string_view name) {
    return value != nullptr && value->GetType() == EPOT_Name &&
           static_cast<const PDFObjectName*>(value)->GetValue() == name;
}

// Runs an algorithm over bytes; false when it produced nothing.
template <class Operation>
void Transform(Operation&& operation, const uint8_t* data, size_t size, uint8_t*& out,
               int32_t& outSize) {
    // The algorithms take an int32_t size, and the cast below would garble anything above
    // 2147483647. The exception type matters: Decrypt catches runtime_error and empties the
    // stream, whereas from Encrypt it reaches the caller.
    if (size > static_cast<size_t>(INT32_MAX)) {
        throw std::runtime_error("Data too large to cipher");
    }
    operation(data, static_cast<int32_t>(size), out, outSize);
}

void CipherString(PDFObjectString& string, CryptAlgorithm& algorithm, uint32_t number,
                  uint16_t generation, bool encrypt) {
    const std::string& bytes = string.GetValue();
    // Empty stays empty in both directions. Under AES even a short string grows, 4 bytes to 32, so
    // ciphering an empty one would give it content.
    if (bytes.empty()) {
        return;
    }
    uint8_t* out = nullptr;
    int32_t outSize = 0;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (encrypt) {
        algorithm.Encrypt(data, static_cast<int32_t>(bytes.size()), out, outSize, number,
                          generation);
    } else {
        algorithm.Decrypt(data, static_cast<int32_t>(bytes.size()), out, outSize, number,
                          generation);
    }
    string.SetValue(out, static_cast<size_t>(outSize));
    // The algorithm leaves the buffer to its caller, so it is released here, after SetValue has
    // read it. std::free accepts null, which covers an algorithm that set no buffer.
    std::free(out);
}

// Replaces a stream's data by what the operation makes of it (nothing empties it).
template <class Operation>
void CipherStream(PDFObjectStream& stream, Operation&& operation) {
    uint8_t* out = nullptr;
    int32_t outSize = 0;
    if (stream.GetData() != nullptr && stream.GetDataSize() > 0) {
        Transform(operation, stream.GetData(), stream.GetDataSize(), out, outSize);
    }
    // Null covers two cases: the stream had no bytes, so the operation never ran, or it ran and
    // gave no buffer.
    if (out == nullptr) {
        stream.FreeData();
        return;
    }
    // No std::free follows, unlike in CipherString: the buffer is handed over to the stream.
    stream.SetData(out, static_cast<uint32_t>(outSize));
}

// Length is in bytes here, as CryptParams keeps it, while the encryption dictionary around this
// filter counts bits: an AES-128 key is 16 in the filter and 128 outside.
std::unique_ptr<PDFObjectDictionary> CryptFilterDictionary(int32_t keyLength, const char* method) {
    auto filter = std::make_unique<PDFObjectDictionary>();
    filter->SetObject("Length", PDFObjectInt(keyLength));
    filter->SetObject("AuthEvent", PDFObjectName("DocOpen"));
    filter->SetObject("CFM", PDFObjectName(method));
    return filter;
}

}  // namespace

CryptSystem::CryptSystem(const PDFObjectDictionary* encrypt, const PDFObjectArray* id,
                         PDFObjectResolver& /*file*/) {
    // The ID is taken before the early return below, so that an unencrypted file knows it too;
    // SetParams needs it for keys of later security. Only the first element is used, and a missing
    // or mistyped one leaves the ID empty.
    if (id != nullptr && id->GetCount() > 0) {
        const PDFObject* first = id->Get(0);
        if (first != nullptr && PDFObjectString::ClassOf(*first)) {
            documentId_ = static_cast<const PDFObjectString*>(first)->GetValue();
        }
    }
    if (encrypt == nullptr || encrypt->GetObject("EFF") != nullptr) {
        return;
    }
    CryptParams params;
    // Kept outside the try block so that its own messages survive; inside, "unsupported security
    // handler" would be turned into the structure error.
    ReadEncryptDictionary(*encrypt, params, plain_);
    try {
        current_ = CreateAlgorithm(params, documentId_);
        emptyUserRefused_ = false;
    } catch (const UnsupportedCryptRevision&) {
        throw;
    } catch (const std::logic_error&) {
        // A key length the algorithm cannot take.
        WrongStructure();
    }
}

CryptSystem::~CryptSystem() = default;

bool CryptSystem::IsSignatureDictionary(const PDFObjectDictionary& dictionary) {
    // Either mark is enough. ByteRange counts by its presence alone, whatever its value, which
    // catches a signature that lacks Type.
    return IsNamed(dictionary.GetObject("Type"), "Sig") ||
           dictionary.GetObject("ByteRange") != nullptr;
}

void CryptSystem::ReadEncryptDictionary(const PDFObjectDictionary& dictionary, CryptParams& params,
                                        PlainParts& plain) {
    // An absent Filter is accepted. One that is present must be the name Standard, so a Filter of
    // another type is refused too.
    if (const PDFObject* filter = dictionary.GetObject("Filter");
        filter != nullptr && !IsNamed(filter, "Standard")) {
        throw std::logic_error(kUnsupportedHandler);
    }
    params.SetU(RequiredString(dictionary, "U", 32));
    params.SetO(RequiredString(dictionary, "O", 32));
    const PDFObjectInt* r = IntEntry(dictionary, "R");
    const PDFObjectInt* p = IntEntry(dictionary, "P");
    if (r == nullptr || p == nullptr) {
        WrongStructure();
    }
    params.SetR(static_cast<int32_t>(r->GetInteger()));
    // Going through uint32_t keeps the low 32 bits, so both spellings of the flags give the same
    // value: 4294967292 and -4 are each read as -4.
    params.SetP(static_cast<int32_t>(static_cast<uint32_t>(p->GetInteger())));
    if (params.GetR() == 5 || params.GetR() == 6) {
        // The checks read the salts at bytes 32 to 47 of U and O.
        if (params.GetU().size() < 48 || params.GetO().size() < 48) {
            WrongStructure();
        }
        params.SetUE(RequiredString(dictionary, "UE", 32, 32));
        params.SetOE(RequiredString(dictionary, "OE", 32, 32));
        params.SetPerms(RequiredString(dictionary, "Perms", 16, 16));
    }
    if (const PDFObject* value = dictionary.GetObject("EncryptMetadata");
        value != nullptr && value->GetType() == EPOT_Bool) {
        params.SetEncryptMetadata(static_cast<const PDFObjectBool*>(value)->GetValue());
    }
    // Bits become bytes, rounded down: 128 gives 16. The range is not judged here; 256 in a
    // dictionary for RC4 of at most 128 bits gives 32, which the algorithm's constructor refuses
    // and the caller reports as a wrong structure.
    if (const PDFObjectInt* length = IntEntry(dictionary, "Length")) {
        params.SetKeyLength(static_cast<int32_t>(length->GetInteger() / 8));
    }
    if (const PDFObjectInt* v = IntEntry(dictionary, "V")) {
        params.SetV(static_cast<int32_t>(v->GetInteger()));
    }

    // Crypt filters: StmF and StrF name a filter of CF (StdCF when absent); Identity, or a
    // filter whose method is None, leaves that kind of object as stored.
    const PDFObjectName* stmF = NameEntry(dictionary, "StmF");
    const PDFObjectName* strF = NameEntry(dictionary, "StrF");
    const std::string streamFilter = stmF != nullptr ? stmF->GetValue() : "StdCF";
    const std::string stringFilter = strF != nullptr ? strF->GetValue() : "StdCF";
    const PDFObjectDictionary* filters = DictionaryEntry(dictionary, "CF");
    // Three kinds of answer: "None" for Identity, which needs no CF at all; the CFM name when the
    // filter is found; empty when CF, the filter or its CFM is missing. Empty is not an error: it
    // passes the check below and leaves the algorithm to the other parameters.
    const auto methodOf = [filters](const std::string& name) -> std::string {
        if (name == "Identity" || filters == nullptr) {
            return name == "Identity" ? "None" : "";
        }
        const PDFObjectDictionary* filter = DictionaryEntry(*filters, name);
        const PDFObjectName* method = filter != nullptr ? NameEntry(*filter, "CFM") : nullptr;
        return method != nullptr ? method->GetValue() : "";
    };
    const std::string streamMethod = methodOf(streamFilter);
    const std::string stringMethod = methodOf(stringFilter);
    // Below V 4 the filter methods are not checked and both plain flags stay false, so strings and
    // streams are ciphered whatever StmF and StrF say.
    if (params.GetV() >= 4) {
        for (const std::string& method : {streamMethod, stringMethod}) {
            if (!method.empty() && method != "None" && method != "V2" && method != "AESV2" &&
                method != "AESV3") {
                throw std::logic_error(kUnsupportedHandler);
            }
        }
        plain.streams = streamMethod == "None";
        plain.strings = stringMethod == "None";
    }
    // A plain stream filter must not hide the algorithm the strings use: with StmF Identity and
    // StrF naming an AESV2 filter, AESV2 is passed on. When both are None the method is empty.
    params.SetCFM(streamMethod != "None" ? streamMethod
                                         : (stringMethod != "None" ? stringMethod : ""));
}

std::shared_ptr<CryptAlgorithm> CryptSystem::CreateAlgorithm(const CryptParams& params,
                                                             const std::string& documentId) const {
    switch (params.GetAlgorithmType()) {
        case kCryptRc4BitCount40:
            return std::make_shared<CryptAlgorithmRC4BitCount40>(params, documentId);
        case kCryptRc4BitCountFrom40To128:
            return std::make_shared<CryptAlgorithmRC4BitCountFrom40To128>(params, documentId);
        case kCryptAesBitCount128:
            return std::make_shared<CryptAlgorithmAesBitCount128>(params, documentId);
        // Alone among the four, AES-256 takes no document ID, so its keys do not depend on the
        // trailer's ID.
        case kCryptAesBitCount256:
            return std::make_shared<CryptAlgorithmAesBitCount256>(params);
    }
    throw std::logic_error("Unsupported CryptAlgorithm type");
}

// After SetParams this describes the next save, not the file being read, because the pending
// algorithm is asked first. The result is a copy, so it stays usable once the lock is released.
CryptParams CryptSystem::GetParams() const {
    std::lock_guard hold(lock_);
    if (pending_ != nullptr) {
        return pending_->GetParams();
    }
    if (current_ != nullptr) {
        return current_->GetParams();
    }
    return CryptParams();
}

void CryptSystem::SetParams(const CryptParams& params) {
    std::lock_guard hold(lock_);
    // A file without an ID gets one with its first security: the keys depend on it.
    std::string id = documentId_.empty() ? CryptAlgorithm::RandomBytes(16) : documentId_;
    // Built and computed in a local first: if either step throws, the earlier pending security is
    // still whole.
    std::shared_ptr<CryptAlgorithm> algorithm = CreateAlgorithm(params, id);
    algorithm->ComputeSecurityValues();
    pending_ = std::move(algorithm);
    // Kept only when the ID was made here; empty tells WriteEncryptDictionary to leave the
    // trailer's ID alone. documentId_ changes at the commit, so a second SetParams before the save
    // makes a fresh ID.
    pendingId_ = documentId_.empty() ? std::move(id) : std::string();
}

CryptSystem::PendingSecurity CryptSystem::GetPendingSecurity() const {
    std::lock_guard hold(lock_);
    // Algorithm and ID leave as a pair because the keys were computed from that ID. The shared
    // pointer keeps the algorithm alive even if SetParams replaces it meanwhile.
    return {pending_, pendingId_};
}

void CryptSystem::RestorePendingSecurity(PendingSecurity kept) {
    std::lock_guard hold(lock_);
    pending_ = std::move(kept.algorithm);
    pendingId_ = std::move(kept.id);
}

bool CryptSystem::CheckUserPassword(const std::u16string& password) {
    std::lock_guard hold(lock_);
    if (current_ == nullptr) {
        return true;
    }
    // A copy is taken because a successful check makes the algorithm remember the password, while
    // the candidates and the owner reference below point into this object.
    const CryptParams stored = current_->GetParams();
    // Each candidate is checked once: the revision 5 and 6 checks cost a hardened hash each.
    // The empty open password, tried first at every check of a file opened without one, is
    // checked once while the file's security stays the same.
    bool opened = false;
    // On a fresh file the stored password is empty. A call with "u" first tries the empty one,
    // notes its refusal, then opens with "u"; a later call finds "u" stored and succeeds on its
    // first try, whatever was passed.
    for (const std::u16string* candidate : {&stored.GetUserPassword(), &password}) {
        // Comparing addresses tells the second round from the first. When the given password
        // equals the stored one it was already tried, or skipped as refused, so the loop ends.
        if (candidate == &password && password == stored.GetUserPassword()) {
            break;
        }
        if (candidate->empty() && emptyUserRefused_) {
            continue;
        }
        opened = current_->CheckUserPassword(*candidate);
        if (opened) {
            break;
        }
        emptyUserRefused_ = emptyUserRefused_ || candidate->empty();
    }
    if (opened) {
        // Only None is replaced, so a document opened with the owner password keeps that standing
        // when a later check succeeds through the user password.
        if (openedWith_ == CryptPasswordKind::None) {
            openedWith_ = CryptPasswordKind::User;
        }
        return true;
    }
    const std::u16string& owner = stored.GetOwnerPassword();
    // The stored owner password goes first if there is one; the given password follows unless it
    // is the same text. Opening this way also yields the file key, so objects can be ciphered
    // afterwards.
    if ((!owner.empty() && current_->OpenWithOwnerPassword(owner)) ||
        ((owner.empty() || password != owner) && current_->OpenWithOwnerPassword(password))) {
        openedWith_ = CryptPasswordKind::Owner;
        return true;
    }
    return false;
}

// Leaves openedWith_ alone: this answers a question about rights and does not record how the
// document was opened. The stored user password is a candidate because one password may serve as
// both.
bool CryptSystem::CheckOwnerPassword(const std::u16string& password) {
    std::lock_guard hold(lock_);
    if (current_ == nullptr) {
        return true;
    }
    const CryptParams stored = current_->GetParams();
    const std::u16string& owner = stored.GetOwnerPassword();
    const std::u16string& user = stored.GetUserPassword();
    // Each distinct candidate once.
    return current_->CheckOwnerPassword(owner) ||
           (user != owner && current_->CheckOwnerPassword(user)) ||
           (password != owner && password != user && current_->CheckOwnerPassword(password));
}

CryptPasswordKind CryptSystem::GetOpenedWith() const {
    std::lock_guard hold(lock_);
    return openedWith_;
}

bool CryptSystem::IsPlainStream(const PDFObject& stream, const CryptAlgorithm& algorithm) const {
    // The cast is unchecked, so callers must have tested for EPOT_Stream. The algorithm is a
    // parameter because a save may use the pending one, whose EncryptMetadata can differ from the
    // file's.
    const auto& dictionary = static_cast<const PDFObjectStream&>(stream);
    const PDFObject* type = dictionary.GetObject("Type");
    // Cross-reference streams are never encrypted; metadata stays plain when the security
    // says so.
    return IsNamed(type, "XRef") ||
           (IsNamed(type, "Metadata") && !algorithm.GetParams().GetEncryptMetadata());
}

void CryptSystem::Decrypt(PDFObject& object, uint32_t number, uint16_t generation) {
    std::lock_guard hold(lock_);
    const PDFObjectType type = object.GetType();
    // Without security the bytes stay, but a stream is still marked, so each stream for which this
    // method returns ends in the Decrypted state.
    if (current_ == nullptr) {
        if (type == EPOT_Stream) {
            static_cast<PDFObjectStream&>(object).SetDataState(StreamDataState::Decrypted);
        }
        return;
    }
    // Number 0 stands for an object held in an object stream, whose content was already decrypted
    // with its container. Streams are exempt from this test because their key uses the number they
    // carry, not the argument.
    if (type != EPOT_Stream && number == 0) {
        return;
    }
    if (type == EPOT_Literal || type == EPOT_HexString) {
        if (!plain_.strings) {
            CipherString(static_cast<PDFObjectString&>(object), *current_, number, generation,
                         false);
        }
        return;
    }
    if (type == EPOT_Stream) {
        auto& stream = static_cast<PDFObjectStream&>(object);
        if (!plain_.streams && !IsPlainStream(stream, *current_)) {
            try {
                CipherStream(stream, [&](const uint8_t* data, int32_t size, uint8_t*& out,
                                         int32_t& outSize) {
                    current_->Decrypt(data, size, out, outSize, stream.GetObjectNumber(),
                                      stream.GetGeneration());
                });
            } catch (const std::runtime_error&) {
                // A damaged stream (an AES length that is not a multiple of 16) reads empty.
                stream.FreeData();
            }
        }
        stream.SetDataState(StreamDataState::Decrypted);
        return;
    }
    throw std::logic_error("CryptSystem::Decrypt wrong object type");
}

// Pending security without a password means removal: the result is null even though the current
// algorithm still decrypts what is read. The raw pointer is good only while the caller holds the
// lock.
CryptAlgorithm* CryptSystem::EncryptingAlgorithm() const {
    if (pending_ != nullptr) {
        return pending_->GetParams().HasPassword() ? pending_.get() : nullptr;
    }
    return current_.get();
}

void CryptSystem::Encrypt(PDFObject& object, uint32_t number, uint16_t generation) {
    std::lock_guard hold(lock_);
    // Tested ahead of the type dispatch, so a signature placeholder is neither ciphered nor
    // refused as a wrong type.
    if (PDFObjectHexSignature::ClassOf(object) || PDFObjectArraySignature::ClassOf(object)) {
        return;
    }
    CryptAlgorithm* algorithm = EncryptingAlgorithm();
    // The crypt filters read with the file hold while it is saved with its own security.
    const bool own = pending_ == nullptr;
    const PDFObjectType type = object.GetType();
    if (type == EPOT_Literal || type == EPOT_HexString) {
        if (algorithm != nullptr && !(own && plain_.strings)) {
            CipherString(static_cast<PDFObjectString&>(object), *algorithm, number, generation,
                         true);
        }
        return;
    }
    if (type == EPOT_Stream) {
        auto& stream = static_cast<PDFObjectStream&>(object);
        if (algorithm != nullptr && !(own && plain_.streams) &&
            !IsPlainStream(stream, *algorithm)) {
            CipherStream(stream,
                         [&](const uint8_t* data, int32_t size, uint8_t*& out, int32_t& outSize) {
                             algorithm->Encrypt(data, size, out, outSize, stream.GetObjectNumber(),
                                                stream.GetGeneration());
                         });
            // Set just for streams that were ciphered; one left plain keeps the state it came
            // with.
            stream.SetDataState(StreamDataState::Stored);
        }
        return;
    }
    throw std::runtime_error("Wrong object for encrypt");
}

void CryptSystem::WriteEncryptDictionary(OutputBuffer& out, CryptFileTarget& file) {
    std::lock_guard hold(lock_);
    CryptAlgorithm* algorithm = pending_ != nullptr ? pending_.get() : current_.get();
    // Removal is told apart from having no security: here the trailer's Encrypt is cleared, while
    // with no algorithm at all the trailer is not touched.
    if (pending_ != nullptr && !pending_->GetParams().HasPassword()) {
        file.SetTrailerEncrypt(nullptr);
        return;
    }
    if (algorithm == nullptr) {
        return;
    }
    const CryptParams params = algorithm->GetParams();
    const CryptAlgorithmType type = params.GetAlgorithmType();
    const bool own = pending_ == nullptr;
    auto dictionary = std::make_shared<PDFObjectDictionary>();
    dictionary->SetObject("Filter", PDFObjectName("Standard"));
    dictionary->SetObject("U", PDFObjectLiteral(params.GetU()));
    dictionary->SetObject("O", PDFObjectLiteral(params.GetO()));
    dictionary->SetObject("P", PDFObjectInt(params.GetP()));
    // Bytes turn back into bits, 16 into 128, widened to 64 bits before the multiplication.
    dictionary->SetObject("Length", PDFObjectInt(int64_t{params.GetKeyLength()} * 8));
    dictionary->SetObject("R", PDFObjectInt(params.GetR()));
    dictionary->SetObject("EncryptMetadata", PDFObjectBool(params.GetEncryptMetadata()));
    const char* method = nullptr;
    switch (type) {
        case kCryptRc4BitCount40:
            // V 1 is 40 bits only; a longer revision 2 key needs V 2 to be read as written.
            dictionary->SetObject("V", PDFObjectInt(params.GetKeyLength() > 5 ? 2 : 1));
            break;
        case kCryptRc4BitCountFrom40To128:
            // A V of 0 becomes 2, and one that was set is kept. RC4 security read with V 4 thus
            // stays V 4, where the reader heeds an Identity filter.
            dictionary->SetObject("V", PDFObjectInt(params.GetV() == 0 ? 2 : params.GetV()));
            method = "V2";
            break;
        case kCryptAesBitCount128:
            dictionary->SetObject("V", PDFObjectInt(4));
            method = "AESV2";
            break;
        case kCryptAesBitCount256:
            dictionary->SetObject("V", PDFObjectInt(5));
            method = "AESV3";
            dictionary->SetObject("UE", PDFObjectLiteral(params.GetUE()));
            dictionary->SetObject("OE", PDFObjectLiteral(params.GetOE()));
            dictionary->SetObject("Perms", PDFObjectLiteral(params.GetPerms()));
            break;
    }
    if (method != nullptr) {
        PDFObjectDictionary filters;
        filters.SetObject("StdCF", CryptFilterDictionary(params.GetKeyLength(), method));
        dictionary->SetObject("CF", filters);
        // Identity is repeated only for the file's own security, matching what Encrypt left plain.
        // Pending security ciphers both kinds, so flags read from the old dictionary must not leak
        // into the new one.
        dictionary->SetObject("StmF", PDFObjectName(own && plain_.streams ? "Identity" : "StdCF"));
        dictionary->SetObject("StrF", PDFObjectName(own && plain_.strings ? "Identity" : "StdCF"));
    }
    // Both elements get the same new value; readers derive their keys from the first.
    if (!pendingId_.empty() && pending_ != nullptr) {
        auto id = std::make_unique<PDFObjectArray>();
        id->Add(std::make_unique<PDFObjectHexString>(pendingId_));
        id->Add(std::make_unique<PDFObjectHexString>(pendingId_));
        file.SetTrailerID(std::move(id));
    }
    // The order matters: adding the object yields its number, the position is recorded while it
    // still points at the object's first byte, and then the object is written. The dictionary
    // bypasses Encrypt, since a reader needs its U and O before having a key.
    const std::shared_ptr<PDFObjectReference> reference = file.AddIndirectObject(dictionary);
    file.SetTrailerEncrypt(reference.get());
    file.RecordWrittenObject(reference->GetObjectNumber(), reference->GetGeneration(),
                             out.GetPosition());
    PDFObjectIndirect indirect(reference->GetObjectNumber(), reference->GetGeneration(),
                               dictionary);
    indirect.Save(out);
}

void CryptSystem::CommitSecurity() {
    std::lock_guard hold(lock_);
    if (pending_ == nullptr) {
        return;
    }
    if (pending_->GetParams().HasPassword()) {
        current_ = std::move(pending_);
        // The refusal belonged to the replaced algorithm; the new one may well open with an empty
        // password.
        emptyUserRefused_ = false;
        if (!pendingId_.empty()) {
            documentId_ = pendingId_;
        }
        // Whoever set the security holds both passwords.
        openedWith_ = CryptPasswordKind::Owner;
    } else {
        current_.reset();
        openedWith_ = CryptPasswordKind::None;
    }
    pending_.reset();
    pendingId_.clear();
    // The plain flags described the old file's crypt filters. The dictionary just written names
    // StdCF for both kinds, so later reads must decrypt both.
    plain_ = PlainParts();
}

bool CryptSystem::IsEncrypted() const {
    std::lock_guard hold(lock_);
    return current_ != nullptr;
}

bool CryptSystem::EncryptsForSave() const {
    std::lock_guard hold(lock_);
    // Can be false while IsEncrypted is true: after SetParams without passwords the file is still
    // encrypted, but the save will not be.
    return EncryptingAlgorithm() != nullptr;
}

std::string CryptSystem::GetFileKey() const {
    std::lock_guard hold(lock_);
    return current_ != nullptr ? current_->GetFileKey() : std::string();
}

}  // namespace Core
