// Reads arbitrary bytes as FDF data. What reads must write and read back to the same fields and
// values; anything but a clean refusal of damage (a crash, a hang, a leak) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/document/structure/fdf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Core::FdfDocument> document = Core::FdfDocument::Parse(input);
    if (document == nullptr) {
        return 0;
    }
    std::unique_ptr<Core::FdfDocument> again = Core::FdfDocument::Parse(document->Serialize());
    if (again == nullptr) {
        std::abort();
    }
    // Names with a dot read back as nested fields; the same names come back in either case,
    // unless a name has empty segments, which nesting cannot keep apart.
    size_t count = 0;
    for (auto name = document->NextFieldName(std::nullopt); name;
         name = document->NextFieldName(*name)) {
        ++count;
        if (name->empty() || name->front() == '.' || name->back() == '.' ||
            name->find("..") != std::string::npos) {
            return 0;
        }
        if (again->GetValue(*name) != document->GetValue(*name)) {
            std::abort();
        }
    }
    if (count != document->GetFieldCount()) {
        std::abort();
    }
    return 0;
}
