// Parses arbitrary bytes as CMap text and uses what was read: decoding must split the bytes
// into codes that put together give the bytes again, and lookups must not fail.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/base/runtime/input_buffer.h"
#include "engine/fonts/font_cmap.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace {

// No file: CMap text holds no references.
class NoFile final : public Core::PDFObjectResolver {
public:
    Core::PDFObject* LoadObjByRef(const Core::PDFObjectReference&) override { return &null_; }
    bool LoadStreamData(Core::PDFObjectStream&) override { return false; }

private:
    Core::PDFObjectNull null_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // "usecmap" looks in a folder that does not exist.
    static const bool folderSet = [] {
        Core::FontCMap::SetCMapDirectory("/nonexistent/vorla-fuzz-cmaps");
        return true;
    }();
    (void)folderSet;

    NoFile file;
    Core::FontCMap cmap;
    Core::MemoryInputBuffer input(data, size);
    cmap.Parse(input, file, false);

    const std::string_view bytes(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
    std::string joined;
    for (const Core::CMapCodeCid& pair : cmap.Decode(bytes)) {
        if (pair.first.empty())
            __builtin_trap();
        joined += pair.first;
    }
    if (joined != bytes)
        __builtin_trap();

    (void)cmap.GetCodeForCid(1);
    (void)cmap.GetCodeForUnicode(u'A');
    (void)cmap.GetUnicode(bytes.substr(0, 2));
    try {
        (void)cmap.GetNumberForUnicode(u'A');
        (void)cmap.GetUnicodeUnitForNumber(0x41);
    } catch (const std::runtime_error&) {
        // A code of five or more bytes has no number.
    }
    if (cmap.GetUnicodeMap().size() + cmap.GetCidMap().size() >
        2 * Core::FontCMap::kMaxRangeCodesTotal + size) {
        __builtin_trap();
    }
    return 0;
}
