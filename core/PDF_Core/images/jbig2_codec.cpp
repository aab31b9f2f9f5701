#include "images/jbig2_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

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
};

constexpr size_t kBlockHeader = alignof(std::max_align_t);

void* BudgetAlloc(Jbig2Allocator* allocator, size_t size) {
    auto* self = reinterpret_cast<BudgetAllocator*>(allocator);
    if (size > self->budget - self->used || size > SIZE_MAX - kBlockHeader) {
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

// The library's messages are not shown; failures reach the caller as the result.
void IgnoreMessage(void*, const char*, Jbig2Severity, uint32_t) {}

}  // namespace

bool DecodeJBIG2(std::span<const uint8_t> data, MallocBuffer& output, ImageCodecInfo* info,
                 const ImageDecodeLimits& limits) {
    output.Reset();
    if (data.empty() || limits.maxBytes <= 0) {
        return false;
    }
    BudgetAllocator allocator;
    allocator.functions = {BudgetAlloc, BudgetFree, BudgetRealloc};
    // Region and symbol bitmaps besides the page, plus the decoder's own tables.
    const int64_t budget = std::min<int64_t>(limits.maxBytes, INT64_MAX / 4) * 3 + (16 << 20);
    allocator.budget = static_cast<size_t>(budget);

    Jbig2Ctx* ctx = jbig2_ctx_new(&allocator.functions, static_cast<Jbig2Options>(0), nullptr,
                                  IgnoreMessage, nullptr);
    if (ctx == nullptr) {
        return false;
    }
    bool ok = jbig2_data_in(ctx, kFileHeader, sizeof kFileHeader) >= 0;
    for (size_t offset = 0; ok && offset < data.size(); offset += kPieceSize) {
        const size_t piece = std::min(kPieceSize, data.size() - offset);
        ok = jbig2_data_in(ctx, data.data() + offset, piece) >= 0;
    }
    ok = ok && jbig2_data_in(ctx, kEndOfPage, sizeof kEndOfPage) >= 0;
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
