// Parses arbitrary bytes as a content stream. Syntax errors must never throw; every marked
// content that begins must end; inline image data must lie inside the input; and a second
// parse of a copy must make exactly the same calls.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/page/content/recording_content_adaptor.h"

namespace {

// Counts open marked content and bounds-checks inline images while the base class records the
// calls. The entry point parses the input, then a copy of it at another address, each with a fresh
// adaptor, and compares the two recordings. A broken check aborts the process, which the fuzzer
// reports as a crash.
class CheckingAdaptor final : public Core::Testing::RecordingContentAdaptor {
public:
    CheckingAdaptor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    void BeginMarkedContent(std::string_view tag) override {
        ++open_;
        RecordingContentAdaptor::BeginMarkedContent(tag);
    }
    void BeginMarkedContentWithPropertyName(std::string_view tag,
                                            std::string_view properties) override {
        ++open_;
        RecordingContentAdaptor::BeginMarkedContentWithPropertyName(tag, properties);
    }
    void BeginMarkedContentWithProperties(std::string_view tag,
                                          Core::PDFObjectDictionary& properties) override {
        ++open_;
        RecordingContentAdaptor::BeginMarkedContentWithProperties(tag, properties);
    }
    void EndMarkedContent() override {
        // The test sees the count before the decrement: after one begin, 1 passes and leaves 0,
        // while an end with nothing open aborts.
        if (open_-- <= 0) {
            std::abort();
        }
        RecordingContentAdaptor::EndMarkedContent();
    }
    void DrawInlineImage(Core::PDFObjectDictionary& dictionary,
                         std::span<const uint8_t> data) override {
        // An empty span may carry a null pointer, so only spans with bytes are checked. An image
        // ending exactly at data_ + size_ passes.
        if (!data.empty() && (data.data() < data_ || data.data() + data.size() > data_ + size_)) {
            std::abort();
        }
        RecordingContentAdaptor::DrawInlineImage(dictionary, data);
    }

    int64_t Open() const { return open_; }

private:
    // Borrowed; it must be the very buffer being parsed, as the check compares addresses.
    const uint8_t* data_;
    size_t size_;
    int64_t open_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    CheckingAdaptor first(data, size);
    Core::Testing::ParseContent(content, first);
    // Only a positive count can arrive here, since an unmatched end has already aborted.
    if (first.Open() != 0) {
        std::abort();
    }
    const std::string copy(content);
    // Takes the copy's address, because spans from this parse point into the copy and would fail
    // against the original range.
    CheckingAdaptor second(reinterpret_cast<const uint8_t*>(copy.data()), copy.size());
    Core::Testing::ParseContent(copy, second);
    if (second.Calls() != first.Calls()) {
        std::abort();
    }
    return 0;
}
