/*
 * Serves compiled-in blocks by passing names of the type "ENCODINGS" to the engine's lookup. The
 * size is zeroed first, so both null returns leave it 0.
 */
#include "Common/resources/resource_helpers.h"

#include "fonts/encoding_resources.h"

namespace ResourceHelpers {

const void* LoadResource(std::u16string_view name, std::u16string_view type, uint32_t& size) {
    size = 0;
    if (type != u"ENCODINGS")
        return nullptr;
    const std::span<const uint8_t> block = Core::FindEncodingResource(name);
    if (block.empty())
        return nullptr;
    size = static_cast<uint32_t>(block.size());
    return block.data();
}

}  // namespace ResourceHelpers
