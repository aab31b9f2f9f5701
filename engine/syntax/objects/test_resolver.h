#pragma once

// A file stand-in for the object tests: numbered objects in memory and a switch for stream
// loading.

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

class TestResolver final : public PDFObjectResolver {
public:
    void Put(uint32_t number, std::unique_ptr<PDFObject> object) {
        objects_[number] = std::move(object);
    }

    PDFObject* LoadObjByRef(const PDFObjectReference& reference) override {
        ++loads_;
        auto found = objects_.find(reference.GetObjectNumber());
        return found == objects_.end() ? &null_ : found->second.get();
    }

    // Decoding stands in for the file: the stream gets `decoded` and data state 3.
    bool LoadStreamData(PDFObjectStream& stream) override {
        ++streamLoads_;
        if (!loadSucceeds_) {
            return false;
        }
        auto* block = static_cast<uint8_t*>(std::malloc(decoded_.size() + 1));
        std::memcpy(block, decoded_.data(), decoded_.size());
        stream.SetData(block, static_cast<uint32_t>(decoded_.size()));
        stream.SetDataState(StreamDataState::Decoded);
        return true;
    }

    void SetStreamLoad(bool succeeds, std::string decoded = {}) {
        loadSucceeds_ = succeeds;
        decoded_ = std::move(decoded);
    }

    int loads() const { return loads_; }
    int streamLoads() const { return streamLoads_; }

private:
    std::map<uint32_t, std::unique_ptr<PDFObject>> objects_;
    PDFObjectNull null_;
    bool loadSucceeds_ = true;
    std::string decoded_;
    int loads_ = 0;
    int streamLoads_ = 0;
};

}  // namespace Core::Testing
