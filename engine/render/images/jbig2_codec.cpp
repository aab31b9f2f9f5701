#include "engine/render/images/jbig2_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

// The library's header defines `inline` away for old C compilers; it comes last and the
// macro goes again.
#include <jbig2.h>
#undef inline

namespace Core {

namespace {

// A whole-file header for one page in sequential organisation: the identification bytes,
// flags 01 (sequential, page count known) and a page count of 1. PDF leaves it out.
constexpr uint8_t kFileHeader[] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A,
                                   0x0A, 0x01, 0x00, 0x00, 0x00, 0x01};
// An end-of-page segment (number 3, type 49) for page 1 with no data, so that a page whose
// producer left it out (PDF streams never carry one) is complete.
constexpr uint8_t kEndOfPage[] = {0x00, 0x00, 0x00, 0x03, 0x31, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
constexpr size_t kPieceSize = 4096;

// Keeps the decoder's allocations within a budget, so that a few bytes of damaged header
// cannot make it reserve gigabytes. Each block carries its size in front of it.
struct BudgetAllocator {
    Jbig2Allocator functions;
    size_t used = 0;
    size_t budget = 0;
    size_t largest = 0;
};

constexpr size_t kBlockHeader = alignof(std::max_align_t);

void* BudgetAlloc(Jbig2Allocator* allocator, size_t size) {
    auto* self = reinterpret_cast<BudgetAllocator*>(allocator);
    if (size > self->largest || size > self->budget - self->used ||
        size > SIZE_MAX - kBlockHeader) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(size + kBlockHeader));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    self->used += size;
    return block + kBlockHeader;
}

void BudgetFree(Jbig2Allocator* allocator, void* p) {
    if (p == nullptr) {
        return;
    }
    auto* self = reinterpret_cast<BudgetAllocator*>(allocator);
    uint8_t* block = static_cast<uint8_t*>(p) - kBlockHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    self->used -= size;
    std::free(block);
}

void* BudgetRealloc(Jbig2Allocator* allocator, void* p, size_t size) {
    if (p == nullptr) {
        return BudgetAlloc(allocator, size);
    }
    auto* self = reinterpret_cast<BudgetAllocator*>(allocator);
    uint8_t* block = static_cast<uint8_t*>(p) - kBlockHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    if ((size > old && size - old > self->budget - self->used) || size > SIZE_MAX - kBlockHeader) {
        return nullptr;
    }
    auto* grown = static_cast<uint8_t*>(std::realloc(block, size + kBlockHeader));
    if (grown == nullptr) {
        return nullptr;
    }
    std::memcpy(grown, &size, sizeof size);
    self->used = self->used - old + size;
    return grown + kBlockHeader;
}

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The pixel work that the region segments of one stream ask for, in units of the library's
// fastest arithmetic decoding (about 6 ns a pixel here). It is counted over the whole stream:
// region segments of a few bytes each could otherwise each ask for the most one may.
class PixelWork {
public:
    // The library decodes an arithmetic generic region's pixels through a general path, about
    // three times slower, when its adaptive pixels are not in their usual places (with typical
    // prediction it goes one way for all), and a refinement region's pixels, each from two
    // bitmaps, about six times slower.
    static constexpr uint64_t kGeneralGenericCost = 3;
    static constexpr uint64_t kRefinementCost = 6;

    // Adds a region of `pixels` carried by `bytes` of data; false once the stream's regions
    // together pass the bound. The bound is far above what real encoders produce: white areas
    // of about a million pixels a byte.
    bool Add(uint64_t pixels, uint64_t cost, uint64_t bytes) {
        if (pixels > kMaxUnits / cost) {
            return false;
        }
        units_ += pixels * cost;
        bytes_ += bytes;
        return units_ <= (uint64_t{64} << 20) + (bytes_ << 20);
    }

private:
    // Far above any bound a stream's data could earn, and small enough that the sum of a
    // stream's regions cannot wrap.
    static constexpr uint64_t kMaxUnits = uint64_t{1} << 56;
    uint64_t units_ = 0;
    uint64_t bytes_ = 0;
};

// Whether a generic region coded with the arithmetic decoder has its adaptive template pixels
// where the standard puts them by default, where the library takes its fast path. `at` is
// what follows the region's flags byte.
bool NominalAdaptivePixels(uint8_t generic, std::span<const uint8_t> at) {
    static constexpr int8_t kTemplate0[] = {3, -1, -3, -1, 2, -2, -2, -2};
    static constexpr int8_t kTemplate1[] = {3, -1};
    static constexpr int8_t kTemplates2And3[] = {2, -1};
    const unsigned gbTemplate = (generic >> 1) & 3;
    const std::span<const int8_t> nominal = gbTemplate == 0 ? std::span<const int8_t>(kTemplate0)
                                            : gbTemplate == 1
                                                ? std::span<const int8_t>(kTemplate1)
                                                : std::span<const int8_t>(kTemplates2And3);
    if (at.size() < nominal.size()) {
        return true;  // the library refuses the region itself
    }
    for (size_t i = 0; i < nominal.size(); ++i) {
        if (static_cast<int8_t>(at[i]) != nominal[i]) {
            return false;
        }
    }
    return true;
}

// Whether the work a region segment asks for stands in some proportion to its data. The
// library loops over every text instance, halftone cell and region pixel that a header
// announces, even when the data behind it has long run out, so that a few damaged bytes could
// keep it busy for hours. The bounds are far above what real encoders produce: a text
// instance or a new symbol in an eighth of a bit; region pixels are counted in `work`.
bool PlausibleRegion(uint8_t type, std::span<const uint8_t> data, PixelWork& work) {
    const uint64_t bytes = data.size();
    if (type == 0) {  // symbol dictionary: the count of new symbols after the templates
        if (data.size() < 2) {
            return true;
        }
        const uint32_t flags = (uint32_t{data[0]} << 8) | data[1];
        size_t at = 2;
        if (!(flags & 1)) {
            at += ((flags >> 10) & 3) == 0 ? 8 : 2;  // generic adaptive template
        }
        if ((flags & 2) && !(flags & 0x1000)) {
            at += 4;  // refinement adaptive template
        }
        if (data.size() < at + 8) {
            return true;
        }
        return ReadU32(data.data() + at + 4) <= 4096 + 64 * bytes;
    }
    if (type == 16) {  // pattern dictionary: one collective bitmap of all patterns
        if (data.size() < 7) {
            return true;
        }
        const uint64_t patterns = uint64_t{ReadU32(data.data() + 3)} + 1;
        return work.Add(patterns * data[1] * data[2], 1, bytes);
    }
    constexpr size_t kRegionInfo = 17;
    if (data.size() < kRegionInfo) {
        return true;  // the library refuses it itself
    }
    const uint64_t pixels = uint64_t{ReadU32(data.data())} * ReadU32(data.data() + 4);
    switch (type) {
        case 4:
        case 6:
        case 7: {  // text regions
            size_t at = kRegionInfo;
            if (data.size() < at + 2) {
                return true;
            }
            const uint32_t flags = (uint32_t{data[at]} << 8) | data[at + 1];
            at += 2;
            if (flags & 1) {
                at += 2;  // Huffman table selection
            }
            if ((flags & 2) && !(flags & 0x8000)) {
                at += 4;  // refinement adaptive template
            }
            if (data.size() < at + 4) {
                return true;
            }
            return ReadU32(data.data() + at) <= 4096 + 64 * bytes;
        }
        case 20:
        case 22:
        case 23: {  // halftone regions: the grid after one flags byte
            if (data.size() < kRegionInfo + 9) {
                return true;
            }
            const uint64_t cells = uint64_t{ReadU32(data.data() + kRegionInfo + 1)} *
                                   ReadU32(data.data() + kRegionInfo + 5);
            return cells <= 65536 + 1024 * bytes && work.Add(pixels, 1, bytes);
        }
        case 36:
        case 38:
        case 39: {  // generic regions: MMR, typical prediction, then the template
            const uint8_t generic = data.size() > kRegionInfo ? data[kRegionInfo] : 1;
            const bool general = !(generic & 1) && !(generic & 8) &&
                                 !NominalAdaptivePixels(generic, data.subspan(kRegionInfo + 1));
            return work.Add(pixels, general ? PixelWork::kGeneralGenericCost : 1, bytes);
        }
        case 40:
        case 42:
        case 43:  // refinement regions
            return work.Add(pixels, PixelWork::kRefinementCost, bytes);
        default:
            return true;
    }
}

// Walks the segment headers of PDF-embedded JBIG2 data and checks every region segment whose
// data is there. False for a region that asks for implausible work.
bool PlausibleSegments(std::span<const uint8_t> data) {
    PixelWork work;
    size_t at = 0;
    while (data.size() - at >= 6) {
        const uint32_t number = ReadU32(data.data() + at);
        const uint8_t flags = data[at + 4];
        const uint8_t type = flags & 0x3F;
        at += 5;
        uint64_t referred = data[at] >> 5;
        size_t header = 1;
        if (referred == 7) {
            if (data.size() - at < 4) {
                return true;
            }
            referred = ReadU32(data.data() + at) & 0x1FFFFFFF;
            header = 4 + static_cast<size_t>((referred + 8) / 8);
        }  // counts 5 and 6 are not valid, but the library reads them in the short form
        const uint64_t numberSize = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
        const uint64_t pageSize = (flags & 0x40) ? 4 : 1;
        const uint64_t rest = header + referred * numberSize + pageSize + 4;
        if (data.size() - at < rest) {
            return true;
        }
        at += static_cast<size_t>(rest);
        const uint32_t length = ReadU32(data.data() + at - 4);
        const size_t available = data.size() - at;
        const size_t size = length == 0xFFFFFFFF ? available : std::min<size_t>(length, available);
        if (!PlausibleRegion(type, data.subspan(at, size), work)) {
            return false;
        }
        if (length == 0xFFFFFFFF) {
            return true;  // unknown length: the rest is this segment's data
        }
        at += size;
    }
    return true;
}

std::vector<uint8_t> WithEndOfPage(std::span<const uint8_t> data) {
    std::vector<uint8_t> stream;
    stream.reserve(data.size() + sizeof kEndOfPage);
    stream.insert(stream.end(), data.begin(), data.end());
    stream.insert(stream.end(), std::begin(kEndOfPage), std::end(kEndOfPage));
    return stream;
}

// The library's messages are not shown; failures reach the caller as the result.
void IgnoreMessage(void*, const char*, Jbig2Severity, uint32_t) {}

}  // namespace

bool PlausibleJBIG2Work(std::span<const uint8_t> data) {
    return PlausibleSegments(WithEndOfPage(data));
}

bool DecodeJBIG2(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info,
                 const ImageDecodeLimits& limits) {
    output.Reset();
    if (data.empty() || limits.maxBytes <= 0) {
        return false;
    }
    // The decoder reads the end-of-page segment as the continuation of a segment that the data
    // leaves unfinished, so the check reads the same bytes the decoder does.
    const std::vector<uint8_t> stream = WithEndOfPage(data);
    if (!PlausibleSegments(stream)) {
        return false;
    }
    BudgetAllocator allocator;
    allocator.functions = {BudgetAlloc, BudgetFree, BudgetRealloc};
    // The page, and room for the decoder's region and symbol bitmaps and tables beside it;
    // no single block may be larger than a page may be.
    const int64_t budget = std::min<int64_t>(limits.maxBytes, INT64_MAX / 2) + (64 << 20);
    allocator.budget = static_cast<size_t>(budget);
    allocator.largest = static_cast<size_t>(limits.maxBytes);

    Jbig2Ctx* ctx = jbig2_ctx_new(&allocator.functions, static_cast<Jbig2Options>(0), nullptr,
                                  IgnoreMessage, nullptr);
    if (ctx == nullptr) {
        return false;
    }
    bool ok = jbig2_data_in(ctx, kFileHeader, sizeof kFileHeader) >= 0;
    for (size_t offset = 0; ok && offset < stream.size(); offset += kPieceSize) {
        const size_t piece = std::min(kPieceSize, stream.size() - offset);
        ok = jbig2_data_in(ctx, stream.data() + offset, piece) >= 0;
    }
    if (ok) {
        jbig2_complete_page(ctx);
        if (Jbig2Image* page = jbig2_page_out(ctx)) {
            const int64_t size = static_cast<int64_t>(page->stride) * page->height;
            if (page->data != nullptr && page->width > 0 && size > 0 && page->width <= INT32_MAX &&
                page->height <= INT32_MAX && page->stride >= (page->width + 7) / 8 &&
                size <= limits.maxBytes && size <= static_cast<int64_t>(kMaxCodecOutputSize)) {
                MallocBuffer bitmap = MallocBuffer::Allocate(static_cast<size_t>(size));
                if (bitmap.Data() != nullptr) {
                    // The library gives 1 for black; PDF image samples give 0.
                    for (int64_t i = 0; i < size; ++i) {
                        bitmap.Data()[i] = static_cast<uint8_t>(~page->data[i]);
                    }
                    output = std::move(bitmap);
                    if (info != nullptr) {
                        *info = {static_cast<int32_t>(page->width),
                                 static_cast<int32_t>(page->height), 1, 1, ImageColorFamily::Gray};
                    }
                }
            }
            jbig2_release_page(ctx, page);
        }
    }
    jbig2_ctx_free(ctx);
    return !output.Empty();
}

bool DecodeJBIG2(uint8_t** output, const uint8_t* data, int32_t size, int32_t* outputSize) {
    if (size <= 0) {
        if (output != nullptr && outputSize != nullptr) {
            *output = nullptr;
            *outputSize = 0;
        }
        return false;
    }
    return CallCodec(
        data, size, output, outputSize,
        [](std::span<const uint8_t> in, MallocBuffer& out) { return DecodeJBIG2(in, out); });
}

}  // namespace Core
