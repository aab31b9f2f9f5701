// Stream data of the file reader: reading the stored bytes, decrypting and decoding them, and
// writing a stream's content to a file of its own.
#include <algorithm>
#include <cstdlib>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/engine_notification.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/security/encryption/crypt_system.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/filters/file_window_input_buffer.h"
#include "engine/syntax/filters/stream_filter_chain.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/xref_table.h"

namespace Core {

namespace {

// Upper bound of one read when SaveStreamToFile copies unfiltered data; a stream of 150000 bytes
// goes in pieces of 65535, 65535 and 18930.
constexpr int32_t kStreamCopyPiece = 65535;

// Decryption moves the data to state 2; before the crypt system exists (while the chain of
// sections is read) there is nothing to decrypt with.
void Decrypt(CryptSystem* crypt, PDFObjectStream& stream) {
    // The object number and generation take part in decryption, so the stream must already carry
    // them; Load_Indirect_Object sets them as soon as the object is parsed.
    if (crypt != nullptr) {
        crypt->Decrypt(stream, stream.GetObjectNumber(), stream.GetGeneration());
    } else {
        // The state advances though the bytes stay as they are, so a later load does not come
        // through the Stored step again.
        stream.SetDataState(StreamDataState::Decrypted);
    }
}

}  // namespace

// Brings the stored bytes into memory and leaves them in state Stored, neither decrypted nor
// decoded. What the stream held is released before the length is checked, so after a failure the
// earlier data is gone too.
bool PDFFile::ReadStreamData(PDFObjectStream& stream) {
    if (stream.GetDataOffset() == 0) {
        return false;
    }
    AccessGuard access(*this);
    Locker hold(ownSection_);
    stream.FreeData();
    int64_t length = stream.GetLength();
    // An indirect Length is resolved anew on each read and overrides the direct one. ResolveLength
    // gives 0 for a target that is no integer, which then takes the empty path below.
    if (const PDFObjectReference* reference = stream.GetLengthReference()) {
        length = ResolveLength(*reference);
    }
    // An empty stream succeeds here without an allocation; malloc of 0 may return null and would
    // look like a lack of memory.
    if (length == 0) {
        stream.SetDataState(StreamDataState::Stored);
        return true;
    }
    // The offset is capped at the file size below so that the room left cannot go negative: offset
    // 1200 in a file of 1000 bytes leaves 0, and a positive length fails. The upper limit is there
    // because SetData is given a 32-bit size.
    const auto offset = static_cast<int64_t>(stream.GetDataOffset());
    // A length the file cannot hold fails before anything is allocated for it.
    if (length < 0 || offset < 0 || length > fileSize_ - std::min(offset, fileSize_) ||
        length > static_cast<int64_t>(UINT32_MAX)) {
        return false;
    }
    auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (data == nullptr) {
        return false;
    }
    int64_t got = 0;
    // A short read counts as a failure; the buffer is freed here because it only passes to the
    // stream with SetData.
    if (!file_.ReadAt(data, length, offset, got) || got != length) {
        std::free(data);
        return false;
    }
    stream.SetData(data, static_cast<uint32_t>(length));
    stream.SetDataState(StreamDataState::Stored);
    return true;
}

// Runs the steps still missing: each state falls through to the next, so NotLoaded data is read,
// decrypted and decoded, while Decrypted data is only decoded. ReadStreamData takes the same guard
// and section again, so both must allow re-entry by the thread that holds them.
bool PDFFile::LoadStreamData(PDFObjectStream& stream) {
    // The access before the own section, as everywhere: a user waiting for the owner's gate
    // must not hold the section the owner may need.
    AccessGuard access(*this);
    Locker hold(ownSection_);
    switch (stream.GetDataState()) {
        case StreamDataState::NotLoaded:
            if (!ReadStreamData(stream)) {
                return false;
            }
            [[fallthrough]];
        case StreamDataState::Stored:
            Decrypt(cryptSystem_.get(), stream);
            [[fallthrough]];
        case StreamDataState::Decrypted:
            return DecodeStreamData(stream, *this);
        case StreamDataState::Decoded:
            return true;
    }
    return false;
}

bool PDFFile::AppendDecodedData(PDFObjectStream& stream, std::string& out) {
    AccessGuard access(*this);
    Locker hold(ownSection_);
    // The qualified name calls the base version, which does the work; an unqualified call would
    // come back to this method.
    return PDFObjectResolver::AppendDecodedData(stream, out);
}

// Ends in state Decrypted with the filters still applied. Decoding has replaced the raw bytes, so
// a Decoded stream is read from the file again.
bool PDFFile::LoadRawStreamData(PDFObjectStream& stream) {
    AccessGuard access(*this);
    Locker hold(ownSection_);
    switch (stream.GetDataState()) {
        case StreamDataState::NotLoaded:
        case StreamDataState::Decoded:
            if (!ReadStreamData(stream)) {
                return false;
            }
            Decrypt(cryptSystem_.get(), stream);
            return true;
        case StreamDataState::Stored:
            Decrypt(cryptSystem_.get(), stream);
            return true;
        case StreamDataState::Decrypted:
            return true;
    }
    return false;
}

bool PDFFile::LoadExternalStreamData(PDFObjectStream& stream) {
    if (stream.GetSourcePath().empty()) {
        return false;
    }
    File source;
    if (!source.Open(std::filesystem::path(stream.GetSourcePath()), true)) {
        NotifyApplication(6);
        return false;
    }
    FileInputBuffer input(&source, 0, 4096);
    CMemory_Output_Buffer output(1024);
    if (!FlateCompressBuffer(input, output)) {
        return false;
    }
    int64_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = output.GetData(size);
    if (size < 0 || size > static_cast<int64_t>(UINT32_MAX)) {
        return false;
    }
    // At least one byte is requested, so that a null result means lack of memory even when the
    // size is 0.
    auto* data = static_cast<uint8_t*>(std::malloc(size > 0 ? static_cast<size_t>(size) : 1));
    if (data == nullptr) {
        return false;
    }
    if (size > 0) {
        std::copy_n(bytes.get(), size, data);
    }
    // The state from before SetData is put back after it, so the caller finds the stream in the
    // state it had.
    const StreamDataState state = stream.GetDataState();
    stream.SetData(data, static_cast<uint32_t>(size));
    stream.SetDataState(state);
    return true;
}

// Gives a window on the file's bytes without loading, decrypting or decoding them. The buffer
// works on this object's file_, so it must not be used after the PDFFile is gone.
std::unique_ptr<InputBuffer> PDFFile::OpenStoredData(const PDFObjectStream& stream,
                                                     int32_t capacity) {
    if (stream.GetDataOffset() == 0) {
        return nullptr;
    }
    int64_t length = stream.GetLength();
    if (const PDFObjectReference* reference = stream.GetLengthReference()) {
        length = ResolveLength(*reference);
    }
    if (length < 0) {
        return nullptr;
    }
    return std::make_unique<FileWindowInputBuffer>(
        &file_, static_cast<int64_t>(stream.GetDataOffset()), length, capacity);
}

PDFObjectStream* PDFFile::Load_Source_Stream(const PDFObjectReference& reference) {
    PDFObject* object = LoadObjByRef(reference);
    if (object->GetType() != EPOT_Stream) {
        CORE_THROW(CObjects_Exception, 19, "Reference");
    }
    auto* stream = static_cast<PDFObjectStream*>(object);
    // A load that fails still returns the stream, so a caller has to look at its data state.
    LoadStreamData(*stream);
    return stream;
}

PDFObjectStream* PDFFile::Load_Decrypt_Stream(const PDFObjectReference& reference) {
    PDFObject* object = LoadObjByRef(reference);
    if (object->GetType() != EPOT_Stream) {
        CORE_THROW(CObjects_Exception, 19, "Reference");
    }
    auto* stream = static_cast<PDFObjectStream*>(object);
    LoadRawStreamData(*stream);
    return stream;
}

bool PDFFile::SaveStreamToFile(PDFObjectStream& stream, const std::filesystem::path& path) {
    AccessGuard access(*this);
    // The decoded data go out when the stored bytes are encrypted, and when there are no stored
    // bytes to copy: a stream made in memory has no data offset.
    const bool encrypted = xrefTable_ != nullptr && xrefTable_->GetEncrypt() != nullptr;
    if (encrypted || stream.GetDataOffset() == 0) {
        if (!LoadStreamData(stream)) {
            return false;
        }
        File target;
        const bool written =
            target.Create(path) && target.Write(stream.GetData(), stream.GetDataSize());
        target.Close();
        // The data is released whether or not the write succeeded; pointers taken from GetData
        // earlier are no longer valid.
        stream.FreeData();
        return written;
    }

    int64_t length = stream.GetLength();
    if (const PDFObjectReference* reference = stream.GetLengthReference()) {
        length = ResolveLength(*reference);
    }
    // Without data to copy the result is still a file, an empty one.
    if (length <= 0) {
        File target;
        const bool created = target.Create(path);
        target.Close();
        return created;
    }
    if (stream.GetFilterName() != nullptr || stream.GetFilterArray() != nullptr ||
        stream.GetFilterReference() != nullptr) {
        return InflateStreamToFile(stream, *this, path);
    }
    File target;
    if (!target.Create(path)) {
        return false;
    }
    bool ok = true;
    {
        // The buffer lives in a block of its own so that it is destroyed before target is closed.
        CFile_Output_Buffer out(&target, 1024);
        auto piece = std::make_unique_for_overwrite<uint8_t[]>(kStreamCopyPiece);
        int64_t done = 0;
        const auto offset = static_cast<int64_t>(stream.GetDataOffset());
        try {
            while (ok && done < length) {
                const int64_t want = std::min<int64_t>(kStreamCopyPiece, length - done);
                int64_t got = 0;
                ok = file_.ReadAt(piece.get(), want, offset + done, got) && got == want;
                if (ok) {
                    out.Write(piece.get(), static_cast<size_t>(got));
                    done += got;
                }
            }
            out.FlushBlock();
        } catch (const CCore_Exception&) {
            ok = false;  // the target could not take the bytes
        }
    }
    target.Close();
    return ok;
}

}  // namespace Core
