// Packs arbitrary names and data into a memory archive and reads it back without the writer:
// every entry the writer accepted is listed, its bytes inflate through zlib to the data and
// carry its CRC. The input's first byte picks a deflate level for a second pass of the encoder
// alone over the whole input.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/zip/deflate_encoder.h"
#include "common/zip/test_zip_layout.h"
#include "common/zip/zip_writer.h"

namespace {

std::string Inflate(const std::string& compressed, size_t expected) {
    std::string out(expected + 1, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -15) != Z_OK)
        std::abort();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.avail_in != 0)
        std::abort();
    return out;
}

struct Entry {
    std::u16string name;
    std::string data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int level = 1 + data[0] % 8;

    // The encoder alone over everything, in pieces of the second byte's size.
    std::vector<uint8_t> compressed;
    {
        Common::ZIP::DeflateEncoder encoder(level, [&](const uint8_t* bytes, size_t count) {
            compressed.insert(compressed.end(), bytes, bytes + count);
            return true;
        });
        const size_t piece = 1 + data[1];
        for (size_t at = 0; at < size; at += piece)
            encoder.Write(data + at, std::min(piece, size - at));
        if (!encoder.Finish())
            std::abort();
    }
    if (Inflate(std::string(compressed.begin(), compressed.end()), size) !=
        std::string(reinterpret_cast<const char*>(data), size))
        std::abort();

    // Entries: a name length, name units (two bytes each), a data length, the data.
    std::vector<Entry> entries;
    size_t at = 2;
    while (at + 3 <= size && entries.size() < 16) {
        Entry entry;
        const size_t units = data[at++] % 40;
        for (size_t i = 0; i < units && at + 2 <= size; ++i, at += 2) {
            // Mostly ASCII, with a wider character now and then.
            const char16_t unit = static_cast<char16_t>(data[at] | (data[at + 1] & 0x07) << 8);
            entry.name.push_back(unit == 0 ? u'_' : unit);
        }
        if (at + 2 > size)
            break;
        const size_t length = (data[at] | data[at + 1] << 8) % 4096;
        at += 2;
        const size_t take = std::min(length, size - at);
        entry.data.assign(reinterpret_cast<const char*>(data + at), take);
        at += take;
        entries.push_back(std::move(entry));
    }

    ZipWriter::Handle writer = nullptr;
    if (ZipWriter::Create(writer, nullptr, 1 << 20, ZipWriter::kMemory, nullptr) !=
        ZipWriter::kSuccess)
        std::abort();
    std::vector<Entry> accepted;
    for (const Entry& entry : entries) {
        const ZipWriter::Result result =
            ZipWriter::Add(writer, entry.name, entry.data.data(),
                           static_cast<uint32_t>(entry.data.size()), ZipWriter::kMemory);
        if (result == ZipWriter::kSuccess)
            accepted.push_back(entry);
        else if (result != ZipWriter::kBadArguments)
            std::abort();
    }
    void* memory = nullptr;
    uint32_t length = 0;
    if (ZipWriter::GetMemory(writer, &memory, &length) != ZipWriter::kSuccess)
        std::abort();
    const std::string archive(static_cast<const char*>(memory), length);
    ZipWriter::Close(writer);

    const ZipTesting::Layout layout = ZipTesting::ReadLayout(archive);
    if (layout.entries.size() != accepted.size())
        std::abort();
    for (size_t i = 0; i < accepted.size(); ++i) {
        const ZipTesting::CentralRecord& record = layout.entries[i];
        const std::string stored = ZipTesting::StoredData(archive, record);
        const std::string back =
            record.method == 8 ? Inflate(stored, record.uncompressedSize) : stored;
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(back.data()), static_cast<uInt>(back.size())));
        if (back != accepted[i].data || record.crc != crc || record.local.crc != crc ||
            record.local.compressedSize != record.compressedSize)
            std::abort();
    }
    return 0;
}
