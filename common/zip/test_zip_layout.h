/*
 * Parses a ZIP archive from its end: ReadLayout takes the end record from the last 22 bytes, walks
 * the central directory it points to, and follows each entry's offset to its local header and any
 * data descriptor. The reading helpers check bounds and throw std::runtime_error, as do the
 * signature and position checks. Header values are mostly returned as found, so comparing the
 * local, central and descriptor copies is left to the caller. StoredData then cuts an entry's data
 * out of the same bytes.
 */
#pragma once

// Test support: the records of a ZIP archive read back from its bytes, as APPNOTE lays them out,
// without the writer's code. Parsing stops with a message at the first record that is not where
// the format puts it.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ZipTesting {

struct LocalRecord {
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    // The DOS time is in the low 16 bits and the date in the high 16, since the two adjacent
    // fields are read as one.
    uint32_t stamp = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    std::string name;
    std::string extra;
    uint64_t dataOffset = 0;  // where the entry's data begins
};

struct CentralRecord {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t stamp = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    // Only the length is kept; the comment's text is skipped.
    uint16_t commentLength = 0;
    uint16_t disk = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    // Counted from the first byte of the archive.
    uint32_t localOffset = 0;
    std::string name;
    std::string extra;
    LocalRecord local;
    // The data descriptor after the data, when the local header announced one.
    bool hasDescriptor = false;
    // The three descriptor values stay zero when hasDescriptor is false.
    uint32_t descriptorCrc = 0;
    uint32_t descriptorCompressed = 0;
    uint32_t descriptorUncompressed = 0;
};

struct Layout {
    std::vector<CentralRecord> entries;
    // Recorded for the caller; the directory walk goes by entriesTotal.
    uint16_t entriesOnDisk = 0;
    uint16_t entriesTotal = 0;
    uint32_t directorySize = 0;
    uint32_t directoryOffset = 0;
};

// Reads a little-endian value, so bytes 50 4B give 0x4B50. The 32-bit result lets Read32 shift the
// upper half without touching a sign bit.
inline uint32_t Read16(std::string_view bytes, uint64_t at) {
    if (at + 2 > bytes.size())
        throw std::runtime_error("record cut short at " + std::to_string(at));
    // The cast to uint8_t comes first because char may be signed, and bytes from 0x80 up would
    // then be negative.
    return uint32_t{static_cast<uint8_t>(bytes[at])} | uint32_t{static_cast<uint8_t>(bytes[at + 1])}
                                                           << 8;
}

inline uint32_t Read32(std::string_view bytes, uint64_t at) {
    // The shift binds tighter than the or: bytes 50 4B 05 06 become 0x4B50 | 0x0605 << 16 =
    // 0x06054B50.
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// Returns a copy that does not depend on the archive's buffer; a zero length gives an empty
// string, even at the very end.
inline std::string Piece(std::string_view bytes, uint64_t at, uint64_t length) {
    if (at + length > bytes.size())
        throw std::runtime_error("field cut short at " + std::to_string(at));
    return std::string(bytes.substr(at, length));
}

inline Layout ReadLayout(std::string_view bytes) {
    // This also keeps the unsigned subtraction below from wrapping.
    if (bytes.size() < 22)
        throw std::runtime_error("shorter than an end record");
    // With archive comments refused, the end record can only start here, so no backward search is
    // needed.
    const uint64_t end = bytes.size() - 22;
    if (Read32(bytes, end) != 0x06054B50)
        throw std::runtime_error("no end record in the last 22 bytes");
    Layout layout;
    // Offsets 4 and 6 hold the disk numbers, 20 the comment length.
    if (Read16(bytes, end + 4) != 0 || Read16(bytes, end + 6) != 0 || Read16(bytes, end + 20) != 0)
        throw std::runtime_error("end record with disks or a comment");
    layout.entriesOnDisk = static_cast<uint16_t>(Read16(bytes, end + 8));
    layout.entriesTotal = static_cast<uint16_t>(Read16(bytes, end + 10));
    layout.directorySize = Read32(bytes, end + 12);
    layout.directoryOffset = Read32(bytes, end + 16);
    // The sum is made in 64 bits, as two 32-bit fields could wrap and match by chance.
    if (uint64_t{layout.directoryOffset} + layout.directorySize != end)
        throw std::runtime_error("the directory does not end where the end record begins");
    uint64_t at = layout.directoryOffset;
    for (uint32_t i = 0; i < layout.entriesTotal; ++i) {
        if (Read32(bytes, at) != 0x02014B50)
            throw std::runtime_error("no central header at " + std::to_string(at));
        CentralRecord entry;
        entry.versionMadeBy = static_cast<uint16_t>(Read16(bytes, at + 4));
        entry.versionNeeded = static_cast<uint16_t>(Read16(bytes, at + 6));
        entry.flags = static_cast<uint16_t>(Read16(bytes, at + 8));
        entry.method = static_cast<uint16_t>(Read16(bytes, at + 10));
        entry.stamp = Read32(bytes, at + 12);
        entry.crc = Read32(bytes, at + 16);
        entry.compressedSize = Read32(bytes, at + 20);
        entry.uncompressedSize = Read32(bytes, at + 24);
        const uint32_t nameLength = Read16(bytes, at + 28);
        const uint32_t extraLength = Read16(bytes, at + 30);
        entry.commentLength = static_cast<uint16_t>(Read16(bytes, at + 32));
        entry.disk = static_cast<uint16_t>(Read16(bytes, at + 34));
        entry.internalAttributes = static_cast<uint16_t>(Read16(bytes, at + 36));
        entry.externalAttributes = Read32(bytes, at + 38);
        entry.localOffset = Read32(bytes, at + 42);
        entry.name = Piece(bytes, at + 46, nameLength);
        entry.extra = Piece(bytes, at + 46 + nameLength, extraLength);
        // Steps over the 46 fixed bytes and the three variable fields: a five-byte name with no
        // extra or comment moves on by 51.
        at += 46 + nameLength + extraLength + entry.commentLength;

        const uint64_t local = entry.localOffset;
        if (Read32(bytes, local) != 0x04034B50)
            throw std::runtime_error("no local header at " + std::to_string(local));
        // A reference into the entry, so the fields land in entry.local before the entry is moved
        // into the list.
        LocalRecord& record = entry.local;
        record.versionNeeded = static_cast<uint16_t>(Read16(bytes, local + 4));
        record.flags = static_cast<uint16_t>(Read16(bytes, local + 6));
        record.method = static_cast<uint16_t>(Read16(bytes, local + 8));
        record.stamp = Read32(bytes, local + 10);
        record.crc = Read32(bytes, local + 14);
        record.compressedSize = Read32(bytes, local + 18);
        record.uncompressedSize = Read32(bytes, local + 22);
        // The local header has its own lengths, and its extra field may differ from the central
        // one, so the data offset must use these. A header at 0 with a five-byte name and no extra
        // puts the data at 35.
        const uint32_t localName = Read16(bytes, local + 26);
        const uint32_t localExtra = Read16(bytes, local + 28);
        record.name = Piece(bytes, local + 30, localName);
        record.extra = Piece(bytes, local + 30 + localName, localExtra);
        record.dataOffset = local + 30 + localName + localExtra;
        // Bit 3 says that a data descriptor follows the data.
        if ((record.flags & 0x0008) != 0) {
            // The size comes from the central header because the local one may hold zero when a
            // descriptor is used.
            const uint64_t after = record.dataOffset + entry.compressedSize;
            // The format makes this signature optional, but here it is required.
            if (Read32(bytes, after) != 0x08074B50)
                throw std::runtime_error("no data descriptor after " + entry.name);
            entry.hasDescriptor = true;
            entry.descriptorCrc = Read32(bytes, after + 4);
            entry.descriptorCompressed = Read32(bytes, after + 8);
            entry.descriptorUncompressed = Read32(bytes, after + 12);
        }
        layout.entries.push_back(std::move(entry));
    }
    // Catches an entry count that is too low, or a gap after the last header. A count that is too
    // high fails earlier, when the end record is read as a central header.
    if (at != end)
        throw std::runtime_error("the directory's headers do not fill it");
    return layout;
}

// The entry's stored bytes (compressed, and encrypted when it is).
inline std::string StoredData(std::string_view bytes, const CentralRecord& entry) {
    // Uses the central size, which holds for entries with a descriptor too. The bytes must be the
    // archive the entry was read from.
    return Piece(bytes, entry.local.dataOffset, entry.compressedSize);
}

}  // namespace ZipTesting
