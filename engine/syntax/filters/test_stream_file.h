#pragma once

// Test support: a PDF file stand-in for the filter chain, with numbered objects in memory and
// stored stream data in a real file.

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/syntax/filters/file_window_input_buffer.h"
#include "engine/syntax/filters/pdf_stream_file.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

class TestStreamFile final : public PDFStreamFile {
public:
    void Put(uint32_t number, std::unique_ptr<PDFObject> object) {
        objects_[number] = std::move(object);
    }

    PDFObject* LoadObjByRef(const PDFObjectReference& reference) override {
        auto found = objects_.find(reference.GetObjectNumber());
        return found == objects_.end() ? &null_ : found->second.get();
    }
    bool LoadStreamData(PDFObjectStream&) override { return false; }

    PDFObjectStream* Load_Decrypt_Stream(const PDFObjectReference& reference) override {
        ++decryptLoads_;
        auto* stream = dynamic_cast<PDFObjectStream*>(LoadObjByRef(reference));
        if (stream == nullptr) {
            CORE_THROW(CObjects_Exception, 15, "Reference");
        }
        if (stream->GetData() == nullptr) {
            auto found = storedData_.find(reference.GetObjectNumber());
            if (found != storedData_.end()) {
                auto* block = static_cast<uint8_t*>(std::malloc(found->second.size() + 1));
                std::memcpy(block, found->second.data(), found->second.size());
                stream->SetData(block, static_cast<uint32_t>(found->second.size()));
            }
        }
        stream->SetDataState(StreamDataState::Decrypted);
        return stream;
    }
    // What Load_Decrypt_Stream brings back into memory for a stream whose data was freed.
    void SetStoredData(uint32_t number, std::string data) { storedData_[number] = std::move(data); }

    // The stored data of streams lies in `file` at the stream's data offset, for
    // `length` bytes each.
    void SetDataFile(File* file) { file_ = file; }
    void SetStoredLength(const PDFObjectStream* stream, int64_t length) {
        lengths_[stream] = length;
    }
    std::unique_ptr<InputBuffer> OpenStoredData(const PDFObjectStream& stream,
                                                int32_t capacity) override {
        auto found = lengths_.find(&stream);
        if (file_ == nullptr || found == lengths_.end()) {
            return nullptr;
        }
        return std::make_unique<FileWindowInputBuffer>(
            file_, static_cast<int64_t>(stream.GetDataOffset()), found->second, capacity);
    }

    int decryptLoads() const { return decryptLoads_; }

private:
    std::map<uint32_t, std::unique_ptr<PDFObject>> objects_;
    std::map<uint32_t, std::string> storedData_;
    std::map<const PDFObjectStream*, int64_t> lengths_;
    PDFObjectNull null_;
    File* file_ = nullptr;
    int decryptLoads_ = 0;
};

}  // namespace Core::Testing
