/*
 * Turns a resource name and type into the address and size of a block in memory. Image names are
 * read as numbers and searched in the image blocks, then, for "PNG" only, among the dialog
 * pictures; the other types have a lookup of their own. Toolbar tables alone are built here, on
 * first request, and kept so that later requests get the same address.
 */
#include "common/resources/resource_helpers.h"

#include <map>
#include <mutex>
#include <vector>

#include "common/resources/encoding_resources.h"
#include "common/resources/overlay_images_data.h"
#include "common/resources/text_resources.h"
#include "common/resources/toolbar_images_data.h"

namespace ResourceHelpers {

namespace {

// The number a resource name spells; 0 for a name that is no number of up to five digits.
uint32_t NumberOf(std::u16string_view name) {
    // Five digits keep the number at 99999 or below, so the sum cannot overflow. Leading zeros
    // count as digits: "02267" gives 2267, but "0022670" is too long.
    if (name.empty() || name.size() > 5)
        return 0;
    uint32_t number = 0;
    for (char16_t c : name) {
        if (c < u'0' || c > u'9')
            return 0;
        number = number * 10 + static_cast<uint32_t>(c - u'0');
    }
    return number;
}

const void* FindDialogPicture(std::u16string_view name, uint32_t& size) {
    const uint32_t number = NumberOf(name);
    for (const ResourceData::Picture& picture : ResourceData::DialogPictures()) {
        if (number != 0 && picture.number == number) {
            size = static_cast<uint32_t>(picture.png.size());
            return picture.png.data();
        }
    }
    return nullptr;
}

const ResourceData::ImageBlock* FindImageBlock(std::u16string_view name) {
    const uint32_t number = NumberOf(name);
    if (number == 0)
        return nullptr;
    // The toolbar images come first, so they win if both lists hold the same number.
    for (const auto* blocks : {&ResourceData::ImageBlocks(), &ResourceData::OverlayImageBlocks()}) {
        for (const ResourceData::ImageBlock& block : *blocks) {
            if (block.number == number)
                return &block;
        }
    }
    return nullptr;
}

// A toolbar's table in the form the program's resources keep it: version 1, the image width and
// height, the number of entries and the command of each (16-bit little-endian words).
const std::vector<uint8_t>* ToolbarTable(const ResourceData::ImageBlock& block) {
    // The lock covers lookup and filling, so no thread sees a half-built table. The returned
    // pointer stays good after unlocking because a std::map does not move its entries when others
    // are added.
    static std::mutex guard;
    static std::map<uint16_t, std::vector<uint8_t>> tables;
    const std::lock_guard<std::mutex> lock(guard);
    auto [entry, added] = tables.try_emplace(block.number);
    if (added) {
        std::vector<uint8_t>& table = entry->second;
        auto word = [&table](uint16_t value) {
            table.push_back(static_cast<uint8_t>(value & 0xFF));
            table.push_back(static_cast<uint8_t>(value >> 8));
        };
        word(1);
        word(block.width);
        word(block.height);
        // With 3 commands the table has 4 + 3 words, 14 bytes.
        word(static_cast<uint16_t>(block.commands.size()));
        for (uint16_t command : block.commands)
            word(command);
    }
    return &entry->second;
}

}  // namespace

const void* LoadResource(std::u16string_view name, std::u16string_view type, uint32_t& size) {
    size = 0;
    if (type == u"PNG" || type == u"TOOLBAR") {
        const ResourceData::ImageBlock* block = FindImageBlock(name);
        if (block == nullptr) {
            if (type == u"PNG")
                return FindDialogPicture(name, size);
            return nullptr;
        }
        if (type == u"PNG") {
            size = static_cast<uint32_t>(block->png.size());
            return block->png.data();
        }
        // A single image has no table; `size` is still 0 here, as the caller expects with null.
        if (block->commands.empty())
            return nullptr;
        const std::vector<uint8_t>* table = ToolbarTable(*block);
        size = static_cast<uint32_t>(table->size());
        return table->data();
    }
    if (type == u"JavaScript") {
        if (name != u"65000")
            return nullptr;
        const std::span<const uint8_t> block = ResourceData::FormScriptLibrary();
        size = static_cast<uint32_t>(block.size());
        return block.data();
    }
    // Types are compared exactly, case included, unlike the names of the encodings.
    if (type != u"ENCODINGS")
        return nullptr;
    const std::span<const uint8_t> block = Core::FindEncodingResource(name);
    if (block.empty())
        return nullptr;
    size = static_cast<uint32_t>(block.size());
    return block.data();
}

}  // namespace ResourceHelpers
