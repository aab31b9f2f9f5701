// Reads arbitrary text as each cross-process record; whatever the reader accepts must come out
// of the writer and read back to the same record. Input: UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/records/conversion_context.h"
#include "common/records/serialization.h"
#include "platform/utf8/utf8.h"

namespace {

template <typename Record>
void Check(const std::u16string& text) {
    Record record;
    if (!Common::Serialization::FromXmlString(text, record))
        return;
    std::u16string written;
    if (!Common::Serialization::ToXmlString(record, written))
        std::abort();
    Record again;
    if (!Common::Serialization::FromXmlString(written, again) || !(again == record))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text =
        Platform::Utf8::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    Check<Common::Conversion::ConversionContext>(text);
    Check<Common::Conversion::ClientSettings>(text);
    Check<Common::AssistHost::PreviewerSwitcherContext>(text);
    return 0;
}
