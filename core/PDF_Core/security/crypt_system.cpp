/*
 * Ciphers the strings and streams of one file in place by handing their bytes to a CryptAlgorithm.
 * Decrypt uses the active algorithm, while Encrypt prefers the settings prepared for the next
 * save, until TakeOverPendingSecurity makes them active or drops them. Each operation here holds
 * lock_ from start to end, so the active and the pending algorithm are seen as one consistent
 * pair.
 */
#include "security/crypt_system.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "objects/pdf_objects.h"

namespace Core {

namespace {

// Runs the algorithm over a stream's data in memory.
template <class Transform>
void TransformStreamData(PDFObjectStream& stream, Transform&& transform) {
    if (stream.GetData() == nullptr || stream.GetDataSize() == 0) {
        return;
    }
    // Worked on as a copy because ciphering may change the length: AES adds a vector and padding.
    std::string bytes(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
    transform(bytes, stream.GetObjectNumber(), stream.GetGeneration());
    // malloc(0) may return null, which would look like a failure, so an empty result still asks
    // for one byte.
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(data, bytes.data(), bytes.size());
    // Saved so that replacing the data leaves the state as it was; Decrypt sets the new state
    // itself.
    const StreamDataState state = stream.GetDataState();
    stream.SetData(data, static_cast<uint32_t>(bytes.size()));
    stream.SetDataState(state);
}

void SetStringBytes(PDFObjectString& string, const std::string& bytes) {
    // Passed with its length, since ciphered bytes may contain zeros.
    string.SetValue(bytes.data(), bytes.size());
}

}  // namespace

CryptSystem::CryptSystem(const PDFObjectDictionary* encrypt, const PDFObjectArray* id,
                         PDFObjectResolver& file)
    : file_(&file) {
    if (encrypt != nullptr) {
        // A copy, so the caller may free its dictionary once the handler is built.
        encrypt_ = std::make_unique<PDFObjectDictionary>(*encrypt);
    }
    if (id != nullptr) {
        id_.reset(static_cast<PDFObjectArray*>(id->Clone().release()));
    }
}

// Defined here, where the PDF object classes are complete; the header only declares them, and the
// unique_ptr members need the full types to delete them.
CryptSystem::~CryptSystem() = default;

void CryptSystem::Decrypt(PDFObject& object, uint32_t number, uint16_t generation) {
    Locker hold(lock_);
    const PDFObjectType type = object.GetType();
    // Streams come before the test for number 0: they carry their own numbers, and their state
    // must change even without an algorithm.
    if (type == EPOT_Stream) {
        auto& stream = static_cast<PDFObjectStream&>(object);
        if (algorithm_ != nullptr) {
            TransformStreamData(stream, [this](std::string& bytes, uint32_t n, uint16_t g) {
                algorithm_->DecryptBytes(bytes, n, g);
            });
        }
        stream.SetDataState(StreamDataState::Decrypted);
        return;
    }
    if (algorithm_ == nullptr || number == 0) {
        return;
    }
    if (type == EPOT_Literal || type == EPOT_HexString) {
        auto& string = static_cast<PDFObjectString&>(object);
        std::string bytes = string.GetValue();
        algorithm_->DecryptBytes(bytes, number, generation);
        SetStringBytes(string, bytes);
        return;
    }
    // Reached only with an algorithm and a nonzero number; otherwise other types have already
    // returned quietly.
    throw std::logic_error("CryptSystem::Decrypt wrong object type");
}

void CryptSystem::Encrypt(PDFObject& object, uint32_t number, uint16_t generation) {
    Locker hold(lock_);
    if (PDFObjectHexSignature::ClassOf(object) || PDFObjectArraySignature::ClassOf(object)) {
        return;
    }
    // A pending null means encryption is being turned off, so it must not fall back to the active
    // algorithm.
    CryptAlgorithm* algorithm = hasPending_ ? pending_.get() : algorithm_.get();
    if (algorithm == nullptr) {
        return;
    }
    const PDFObjectType type = object.GetType();
    if (type == EPOT_Stream) {
        TransformStreamData(static_cast<PDFObjectStream&>(object),
                            [algorithm](std::string& bytes, uint32_t n, uint16_t g) {
                                algorithm->EncryptBytes(bytes, n, g);
                            });
    } else if (type == EPOT_Literal || type == EPOT_HexString) {
        auto& string = static_cast<PDFObjectString&>(object);
        std::string bytes = string.GetValue();
        algorithm->EncryptBytes(bytes, number, generation);
        SetStringBytes(string, bytes);
    }
}

void CryptSystem::WriteEncryptDictionary(OutputBuffer& /*out*/, PDFFile& /*file*/,
                                         CPDF_Xref_Table& /*table*/) {
    Locker hold(lock_);
    // Ciphers come with the standard security handler. Until one is active or pending the
    // document is neither encrypted nor to become so, and no encryption is being removed:
    // there is nothing to write.
}

bool CryptSystem::Authenticate(const std::u16string& password) {
    Locker hold(lock_);
    if (encrypt_ == nullptr) {
        return true;
    }
    // An encrypted file whose cipher this handler cannot provide does not open.
    if (algorithm_ == nullptr) {
        return false;
    }
    // The default check runs first, so a file that opens without a password accepts any password.
    return algorithm_->AuthenticateDefault() || algorithm_->Authenticate(password);
}

bool CryptSystem::HasSecurityHandler() const {
    Locker hold(lock_);
    return encrypt_ != nullptr;
}

bool CryptSystem::EncryptsForSave() const {
    Locker hold(lock_);
    // Must choose as Encrypt does, or the answer would not match what a save writes.
    return (hasPending_ ? pending_.get() : algorithm_.get()) != nullptr;
}

void CryptSystem::TakeOverPendingSecurity() {
    Locker hold(lock_);
    // Pending settings that fail their own check are dropped and the active algorithm stays.
    if (hasPending_ && pending_ != nullptr && pending_->AuthenticateDefault()) {
        algorithm_ = std::move(pending_);
    }
    pending_.reset();
    hasPending_ = false;
}

}  // namespace Core
