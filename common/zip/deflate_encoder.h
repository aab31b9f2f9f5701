#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Common::ZIP {

// A raw deflate (RFC 1951) encoder: a 32 KB window searched through hash chains, lazy matching
// from level 4 on, and blocks written stored, with the fixed codes or with codes of their own,
// whichever is shortest. Input is pushed in pieces of any size; the compressed bytes go to the
// sink as they are made.
class DeflateEncoder {
public:
    // Takes compressed bytes; false stops the encoder (the writer's output failed).
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;

    enum class Status { kOk, kSinkFailed, kInternalError };

    // Levels 1 (fastest) to 8 (smallest); other values are taken as the nearest of them.
    DeflateEncoder(int level, Sink sink);

    // False once the sink failed or the encoder found itself inconsistent; the status says which.
    bool Write(const uint8_t* data, size_t size);
    // Encodes what is left as the final block and hands every byte to the sink.
    bool Finish();
    Status GetStatus() const noexcept { return status_; }

private:
    struct Symbol {
        uint16_t distance;  // 0 for a literal
        uint16_t value;     // the literal, or the match length minus 3
    };

    void Compress(bool finishing);
    void FillWindow(const uint8_t*& data, size_t& size);
    void SlideWindow();
    uint32_t InsertString(uint32_t position);
    uint32_t LongestMatch(uint32_t chainHead);
    void TallyLiteral(uint8_t literal);
    void TallyMatch(uint32_t distance, uint32_t length);
    bool SymbolsFull() const noexcept { return symbols_.size() >= kMaxSymbols; }
    void FlushBlock(bool last);

    void PutBits(uint64_t value, uint32_t count);
    void AlignToByte();
    void EmitPending(bool all);
    void WriteStoredBlocks(const uint8_t* data, size_t size, bool last);
    void WriteSymbols(const uint8_t* literalLengths, const uint16_t* literalCodes,
                      const uint8_t* distanceLengths, const uint16_t* distanceCodes);

    static constexpr uint32_t kWindowSize = 32768;
    static constexpr uint32_t kWindowMask = kWindowSize - 1;
    static constexpr uint32_t kMinMatch = 3;
    static constexpr uint32_t kMaxMatch = 258;
    // Room kept ahead of the current position so that a match of any length can be looked for.
    static constexpr uint32_t kMinLookahead = kMaxMatch + kMinMatch + 1;
    static constexpr uint32_t kMaxDistance = kWindowSize - kMinLookahead;
    static constexpr uint32_t kHashBits = 15;
    static constexpr uint32_t kHashSize = 1u << kHashBits;
    // A block ends after this many symbols; it bounds the block's trees to recent statistics.
    static constexpr size_t kMaxSymbols = 16383;
    // A match of three bytes this far back costs more than its literals.
    static constexpr uint32_t kTooFar = 4096;

    Sink sink_;
    Status status_ = Status::kOk;
    uint32_t goodLength_ = 0;
    uint32_t maxLazy_ = 0;
    uint32_t niceLength_ = 0;
    uint32_t maxChain_ = 0;
    bool lazy_ = true;

    // Two window lengths, then slack so that word-wise comparisons may read past the end.
    std::vector<uint8_t> window_;
    std::vector<uint16_t> head_;
    std::vector<uint16_t> prev_;
    uint32_t position_ = 0;   // the current string's start in the window
    uint32_t lookahead_ = 0;  // valid bytes from position_ on
    int64_t blockStart_ = 0;  // where the current block's data begins (negative once slid out)
    uint32_t matchLength_ = kMinMatch - 1;
    uint32_t matchStart_ = 0;
    uint32_t prevLength_ = kMinMatch - 1;
    uint32_t prevMatch_ = 0;
    bool matchAvailable_ = false;

    std::vector<Symbol> symbols_;
    std::array<uint32_t, 286> literalFrequencies_{};
    std::array<uint32_t, 30> distanceFrequencies_{};

    uint64_t bitBuffer_ = 0;
    uint32_t bitCount_ = 0;
    std::vector<uint8_t> pending_;
    bool finished_ = false;
};

}  // namespace Common::ZIP
