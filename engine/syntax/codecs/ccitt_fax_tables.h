#pragma once

// Code tables of the fax decoder: the run-length codes for white and black (terminating codes
// 0 to 63, make-up codes 64 to 1728, the extended make-up codes 1792 to 2560 shared by both
// colours) and the two-dimensional mode codes. Each is built at compile time into a two-level
// lookup table: the first level is indexed by the next 8 bits (white) or 7 bits (black, modes);
// an entry holds either a value and its code length, or, for longer codes, the offset of a
// second-level table and the total number of bits that index it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Core::CcittTables {

// Values that are not run lengths or modes.
inline constexpr int16_t kNoCode = -1;
inline constexpr int16_t kEndOfLinePrefix = -2;  // the eleven zero bits that begin an end of line
inline constexpr int16_t kExtension = -3;        // extension (uncompressed mode) codes

// Mode values of the two-dimensional table. Vertical modes are kVertical0 plus the offset of the
// new position from b1 (-3 to +3).
inline constexpr int16_t kPass = 0;
inline constexpr int16_t kHorizontal = 1;
inline constexpr int16_t kVertical0 = 5;

struct TableEntry {
    int16_t value;   // run length, mode, or for a link the offset of the second-level table
    uint8_t length;  // code length, or for a link the total bits that index the second level
    uint8_t link;    // 1 when the entry points to a second-level table
};

struct CodeWord {
    std::string_view bits;  // the code, most significant bit first
    int16_t value;
};

namespace detail {

constexpr uint32_t BitsValue(std::string_view bits) {
    uint32_t v = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') {
            throw "code contains a character other than 0 and 1";
        }
        v = (v << 1) | static_cast<uint32_t>(c - '0');
    }
    return v;
}

// For each first-level prefix, the number of further bits its longest code needs (0 when no
// code is longer than the first level).
template <int FirstBits, size_t N>
constexpr std::array<int, (1u << FirstBits)> SecondLevelWidths(
    const std::array<CodeWord, N>& codes) {
    std::array<int, (1u << FirstBits)> width{};
    for (const CodeWord& code : codes) {
        const int len = static_cast<int>(code.bits.size());
        if (len > FirstBits) {
            const uint32_t prefix = BitsValue(code.bits) >> (len - FirstBits);
            width[prefix] = len - FirstBits > width[prefix] ? len - FirstBits : width[prefix];
        }
    }
    return width;
}

template <int FirstBits, size_t N>
constexpr size_t TableSize(const std::array<CodeWord, N>& codes) {
    size_t size = size_t{1} << FirstBits;
    for (int w : SecondLevelWidths<FirstBits>(codes)) {
        if (w > 0) {
            size += size_t{1} << w;
        }
    }
    return size;
}

// Fills `count` entries starting at `first`; two codes claiming one entry mean a code is the
// prefix of another, which fails the constant evaluation.
template <size_t Size>
constexpr void Claim(std::array<TableEntry, Size>& table, std::array<bool, Size>& used,
                     size_t first, size_t count, TableEntry entry) {
    for (size_t i = first; i < first + count; ++i) {
        if (used[i]) {
            throw "two codes overlap";
        }
        used[i] = true;
        table[i] = entry;
    }
}

}  // namespace detail

template <const auto& Codes, int FirstBits>
constexpr auto BuildTable() {
    constexpr size_t kSize = detail::TableSize<FirstBits>(Codes);
    std::array<TableEntry, kSize> table{};
    std::array<bool, kSize> used{};
    for (TableEntry& e : table) {
        e = TableEntry{kNoCode, 0, 0};
    }
    // Second-level tables follow the first level in prefix order.
    const std::array<int, (1u << FirstBits)> width = detail::SecondLevelWidths<FirstBits>(Codes);
    std::array<size_t, (1u << FirstBits)> offset{};
    size_t next = size_t{1} << FirstBits;
    for (uint32_t prefix = 0; prefix < (1u << FirstBits); ++prefix) {
        if (width[prefix] > 0) {
            offset[prefix] = next;
            next += size_t{1} << width[prefix];
            table[prefix] = TableEntry{static_cast<int16_t>(offset[prefix]),
                                       static_cast<uint8_t>(FirstBits + width[prefix]), 1};
            used[prefix] = true;
        }
    }
    for (const CodeWord& code : Codes) {
        const int len = static_cast<int>(code.bits.size());
        const uint32_t bits = detail::BitsValue(code.bits);
        const TableEntry entry{code.value, static_cast<uint8_t>(len), 0};
        if (len <= FirstBits) {
            const int spare = FirstBits - len;
            detail::Claim(table, used, size_t{bits} << spare, size_t{1} << spare, entry);
        } else {
            const uint32_t prefix = bits >> (len - FirstBits);
            const int spare = FirstBits + width[prefix] - len;
            const uint32_t suffix = bits & ((1u << (len - FirstBits)) - 1);
            detail::Claim(table, used, offset[prefix] + (size_t{suffix} << spare),
                          size_t{1} << spare, entry);
        }
    }
    return table;
}

// Codes that begin with zeros and are shared by both run tables: the extended make-up codes,
// the start of an end of line and the one-dimensional extension.
#define CCITT_COMMON_RUN_CODES                                                                   \
    CodeWord{"00000001000", 1792}, CodeWord{"00000001100", 1856}, CodeWord{"00000001101", 1920}, \
        CodeWord{"000000010010", 1984}, CodeWord{"000000010011", 2048},                          \
        CodeWord{"000000010100", 2112}, CodeWord{"000000010101", 2176},                          \
        CodeWord{"000000010110", 2240}, CodeWord{"000000010111", 2304},                          \
        CodeWord{"000000011100", 2368}, CodeWord{"000000011101", 2432},                          \
        CodeWord{"000000011110", 2496}, CodeWord{"000000011111", 2560},                          \
        CodeWord{"00000000000", kEndOfLinePrefix}, CodeWord {                                    \
        "000000001", kExtension                                                                  \
    }

inline constexpr std::array kWhiteCodes{
    // Terminating codes.
    CodeWord{"00110101", 0}, CodeWord{"000111", 1}, CodeWord{"0111", 2}, CodeWord{"1000", 3},
    CodeWord{"1011", 4}, CodeWord{"1100", 5}, CodeWord{"1110", 6}, CodeWord{"1111", 7},
    CodeWord{"10011", 8}, CodeWord{"10100", 9}, CodeWord{"00111", 10}, CodeWord{"01000", 11},
    CodeWord{"001000", 12}, CodeWord{"000011", 13}, CodeWord{"110100", 14}, CodeWord{"110101", 15},
    CodeWord{"101010", 16}, CodeWord{"101011", 17}, CodeWord{"0100111", 18},
    CodeWord{"0001100", 19}, CodeWord{"0001000", 20}, CodeWord{"0010111", 21},
    CodeWord{"0000011", 22}, CodeWord{"0000100", 23}, CodeWord{"0101000", 24},
    CodeWord{"0101011", 25}, CodeWord{"0010011", 26}, CodeWord{"0100100", 27},
    CodeWord{"0011000", 28}, CodeWord{"00000010", 29}, CodeWord{"00000011", 30},
    CodeWord{"00011010", 31}, CodeWord{"00011011", 32}, CodeWord{"00010010", 33},
    CodeWord{"00010011", 34}, CodeWord{"00010100", 35}, CodeWord{"00010101", 36},
    CodeWord{"00010110", 37}, CodeWord{"00010111", 38}, CodeWord{"00101000", 39},
    CodeWord{"00101001", 40}, CodeWord{"00101010", 41}, CodeWord{"00101011", 42},
    CodeWord{"00101100", 43}, CodeWord{"00101101", 44}, CodeWord{"00000100", 45},
    CodeWord{"00000101", 46}, CodeWord{"00001010", 47}, CodeWord{"00001011", 48},
    CodeWord{"01010010", 49}, CodeWord{"01010011", 50}, CodeWord{"01010100", 51},
    CodeWord{"01010101", 52}, CodeWord{"00100100", 53}, CodeWord{"00100101", 54},
    CodeWord{"01011000", 55}, CodeWord{"01011001", 56}, CodeWord{"01011010", 57},
    CodeWord{"01011011", 58}, CodeWord{"01001010", 59}, CodeWord{"01001011", 60},
    CodeWord{"00110010", 61}, CodeWord{"00110011", 62}, CodeWord{"00110100", 63},
    // Make-up codes.
    CodeWord{"11011", 64}, CodeWord{"10010", 128}, CodeWord{"010111", 192},
    CodeWord{"0110111", 256}, CodeWord{"00110110", 320}, CodeWord{"00110111", 384},
    CodeWord{"01100100", 448}, CodeWord{"01100101", 512}, CodeWord{"01101000", 576},
    CodeWord{"01100111", 640}, CodeWord{"011001100", 704}, CodeWord{"011001101", 768},
    CodeWord{"011010010", 832}, CodeWord{"011010011", 896}, CodeWord{"011010100", 960},
    CodeWord{"011010101", 1024}, CodeWord{"011010110", 1088}, CodeWord{"011010111", 1152},
    CodeWord{"011011000", 1216}, CodeWord{"011011001", 1280}, CodeWord{"011011010", 1344},
    CodeWord{"011011011", 1408}, CodeWord{"010011000", 1472}, CodeWord{"010011001", 1536},
    CodeWord{"010011010", 1600}, CodeWord{"011000", 1664}, CodeWord{"010011011", 1728},
    CCITT_COMMON_RUN_CODES};

inline constexpr std::array kBlackCodes{
    // Terminating codes.
    CodeWord{"0000110111", 0}, CodeWord{"010", 1}, CodeWord{"11", 2}, CodeWord{"10", 3},
    CodeWord{"011", 4}, CodeWord{"0011", 5}, CodeWord{"0010", 6}, CodeWord{"00011", 7},
    CodeWord{"000101", 8}, CodeWord{"000100", 9}, CodeWord{"0000100", 10}, CodeWord{"0000101", 11},
    CodeWord{"0000111", 12}, CodeWord{"00000100", 13}, CodeWord{"00000111", 14},
    CodeWord{"000011000", 15}, CodeWord{"0000010111", 16}, CodeWord{"0000011000", 17},
    CodeWord{"0000001000", 18}, CodeWord{"00001100111", 19}, CodeWord{"00001101000", 20},
    CodeWord{"00001101100", 21}, CodeWord{"00000110111", 22}, CodeWord{"00000101000", 23},
    CodeWord{"00000010111", 24}, CodeWord{"00000011000", 25}, CodeWord{"000011001010", 26},
    CodeWord{"000011001011", 27}, CodeWord{"000011001100", 28}, CodeWord{"000011001101", 29},
    CodeWord{"000001101000", 30}, CodeWord{"000001101001", 31}, CodeWord{"000001101010", 32},
    CodeWord{"000001101011", 33}, CodeWord{"000011010010", 34}, CodeWord{"000011010011", 35},
    CodeWord{"000011010100", 36}, CodeWord{"000011010101", 37}, CodeWord{"000011010110", 38},
    CodeWord{"000011010111", 39}, CodeWord{"000001101100", 40}, CodeWord{"000001101101", 41},
    CodeWord{"000011011010", 42}, CodeWord{"000011011011", 43}, CodeWord{"000001010100", 44},
    CodeWord{"000001010101", 45}, CodeWord{"000001010110", 46}, CodeWord{"000001010111", 47},
    CodeWord{"000001100100", 48}, CodeWord{"000001100101", 49}, CodeWord{"000001010010", 50},
    CodeWord{"000001010011", 51}, CodeWord{"000000100100", 52}, CodeWord{"000000110111", 53},
    CodeWord{"000000111000", 54}, CodeWord{"000000100111", 55}, CodeWord{"000000101000", 56},
    CodeWord{"000001011000", 57}, CodeWord{"000001011001", 58}, CodeWord{"000000101011", 59},
    CodeWord{"000000101100", 60}, CodeWord{"000001011010", 61}, CodeWord{"000001100110", 62},
    CodeWord{"000001100111", 63},
    // Make-up codes.
    CodeWord{"0000001111", 64}, CodeWord{"000011001000", 128}, CodeWord{"000011001001", 192},
    CodeWord{"000001011011", 256}, CodeWord{"000000110011", 320}, CodeWord{"000000110100", 384},
    CodeWord{"000000110101", 448}, CodeWord{"0000001101100", 512}, CodeWord{"0000001101101", 576},
    CodeWord{"0000001001010", 640}, CodeWord{"0000001001011", 704}, CodeWord{"0000001001100", 768},
    CodeWord{"0000001001101", 832}, CodeWord{"0000001110010", 896}, CodeWord{"0000001110011", 960},
    CodeWord{"0000001110100", 1024}, CodeWord{"0000001110101", 1088},
    CodeWord{"0000001110110", 1152}, CodeWord{"0000001110111", 1216},
    CodeWord{"0000001010010", 1280}, CodeWord{"0000001010011", 1344},
    CodeWord{"0000001010100", 1408}, CodeWord{"0000001010101", 1472},
    CodeWord{"0000001011010", 1536}, CodeWord{"0000001011011", 1600},
    CodeWord{"0000001100100", 1664}, CodeWord{"0000001100101", 1728}, CCITT_COMMON_RUN_CODES};

#undef CCITT_COMMON_RUN_CODES

inline constexpr std::array kModeCodes{
    CodeWord{"0001", kPass},
    CodeWord{"001", kHorizontal},
    CodeWord{"1", kVertical0},
    CodeWord{"011", kVertical0 + 1},
    CodeWord{"000011", kVertical0 + 2},
    CodeWord{"0000011", kVertical0 + 3},
    CodeWord{"010", kVertical0 - 1},
    CodeWord{"000010", kVertical0 - 2},
    CodeWord{"0000010", kVertical0 - 3},
    CodeWord{"0000001", kExtension},
    CodeWord{"00000000000", kEndOfLinePrefix},
};

inline constexpr int kWhiteFirstBits = 8;
inline constexpr int kBlackFirstBits = 7;
inline constexpr int kModeFirstBits = 7;

inline constexpr auto kWhiteTable = BuildTable<kWhiteCodes, kWhiteFirstBits>();
inline constexpr auto kBlackTable = BuildTable<kBlackCodes, kBlackFirstBits>();
inline constexpr auto kModeTable = BuildTable<kModeCodes, kModeFirstBits>();

// The entry for the code at the top of `bits` (most significant bit first): at most two reads.
inline TableEntry Lookup(const TableEntry* table, int firstBits, uint32_t bits) {
    TableEntry entry = table[bits >> (32 - firstBits)];
    if (entry.link) {
        const int secondBits = entry.length - firstBits;
        entry = table[entry.value + ((bits << firstBits) >> (32 - secondBits))];
    }
    return entry;
}

}  // namespace Core::CcittTables
