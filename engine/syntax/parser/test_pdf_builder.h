#pragma once

// Test support: small PDF files assembled byte by byte, with the offsets their cross-reference
// data needs computed as they are written.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"

namespace Core::Testing {

class PdfBuilder {
public:
    struct Entry {
        int64_t offset = 0;
        uint16_t generation = 0;
        char type = 'n';
    };

    // Bytes before the header, then the header line, a binary comment and a comment that makes
    // every file at least 256 bytes long.
    explicit PdfBuilder(std::string_view prefix = {}, std::string_view version = "1.4") {
        bytes_ = prefix;
        headerOffset_ = static_cast<int64_t>(bytes_.size());
        bytes_ += "%PDF-";
        bytes_ += version;
        bytes_ += "\n%\xE2\xE3\xCF\xD3\n";
        // The reader needs the first 256 bytes of a file.
        bytes_ += "%" + std::string(254, '-') + "\n";
    }

    // The offset of the next byte, relative to the header.
    int64_t Offset() const { return static_cast<int64_t>(bytes_.size()) - headerOffset_; }
    int64_t HeaderOffset() const { return headerOffset_; }

    void Raw(std::string_view bytes) { bytes_ += bytes; }

    // "N G obj\n", the body, "\nendobj\n"; the object's offset is remembered for Xref().
    int64_t Object(uint32_t number, std::string_view body, uint16_t generation = 0) {
        const int64_t offset = Offset();
        bytes_ += std::to_string(number) + " " + std::to_string(generation) + " obj\n";
        bytes_ += body;
        bytes_ += "\nendobj\n";
        objects_[number] = {offset, generation, 'n'};
        return offset;
    }

    // A stream body: the dictionary entries with /Length added, then the data.
    static std::string Stream(std::string_view entries, std::string_view data) {
        return StreamWithLength(entries, data, std::to_string(data.size()));
    }
    static std::string StreamWithLength(std::string_view entries, std::string_view data,
                                        std::string_view length) {
        std::string body = "<<";
        body += entries;
        body += " /Length ";
        body += length;
        body += ">>\nstream\n";
        body += data;
        body += "\nendstream";
        return body;
    }

    // The objects written so far, by number.
    const std::map<uint32_t, Entry>& Objects() const { return objects_; }

    // A classic section with one subsection per run of consecutive numbers, then the trailer
    // with the given entries; answers the section's offset.
    int64_t Xref(const std::map<uint32_t, Entry>& entries, std::string_view trailerEntries,
                 bool withFreeHead = true) {
        const int64_t offset = Offset();
        bytes_ += "xref\n";
        if (withFreeHead) {
            bytes_ += "0 1\n0000000000 65535 f\r\n";
        }
        auto it = entries.begin();
        while (it != entries.end()) {
            auto runEnd = it;
            uint32_t next = it->first;
            size_t count = 0;
            while (runEnd != entries.end() && runEnd->first == next) {
                ++runEnd;
                ++next;
                ++count;
            }
            bytes_ += std::to_string(it->first) + " " + std::to_string(count) + "\n";
            for (; it != runEnd; ++it) {
                bytes_ += EntryLine(it->second);
            }
        }
        bytes_ += "trailer\n<<";
        bytes_ += trailerEntries;
        bytes_ += ">>\n";
        return offset;
    }

    // "startxref", the offset and "%%EOF"; answers the whole file.
    std::string Finish(int64_t startxref, std::string_view after = {}) {
        bytes_ += "startxref\n" + std::to_string(startxref) + "\n%%EOF\n";
        bytes_ += after;
        return bytes_;
    }

    static std::string EntryLine(const Entry& entry) {
        char line[32];
        std::snprintf(line, sizeof line, "%010lld %05u %c\r\n",
                      static_cast<long long>(entry.offset), static_cast<unsigned>(entry.generation),
                      entry.type);
        return line;
    }

    // Big-endian fields of a cross-reference stream row.
    static std::string Row(std::initializer_list<std::pair<uint64_t, int>> fields) {
        std::string row;
        for (const auto& [value, width] : fields) {
            for (int i = width - 1; i >= 0; --i) {
                row += static_cast<char>((value >> (8 * i)) & 0xFF);
            }
        }
        return row;
    }

    // The data of an object stream: the pairs, then each object after a space.
    static std::string ObjectStreamData(
        const std::vector<std::pair<uint32_t, std::string>>& objects, size_t& first) {
        std::string header;
        std::string bodies;
        for (const auto& [number, body] : objects) {
            header += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
            bodies += body + " ";
        }
        first = header.size();
        return header + bodies;
    }

    static std::string Deflate(std::string_view data) {
        MallocBuffer out;
        FlateCompress(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
            out);
        return out.ToString();
    }

private:
    std::string bytes_;
    int64_t headerOffset_ = 0;
    std::map<uint32_t, Entry> objects_;
};

}  // namespace Core::Testing
