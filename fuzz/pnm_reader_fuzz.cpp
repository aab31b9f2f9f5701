// Reads arbitrary bytes as a PNM stream, image after image.

#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ocr/pixmap.h"
#include "ocr/pnm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<uint8_t> bytes(data, data + size);
    std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (stream == nullptr) {
        return 0;
    }
    Ocr::PnmReader reader;
    reader.SetQuiet(true);
    // Larger headers are refused before any allocation, which keeps the runs quick.
    reader.SetMaxPixels(int64_t{1} << 18);
    Ocr::pixmap map;
    int result = reader.ReadStream(stream, true, &map);
    // At most 16 images of a stream are looked at; the one read last is freed however the
    // loop ends.
    for (int images = 0; result >= 0; ++images) {
        if (map.x < 0 || map.y < 0 || map.p == nullptr) {
            std::abort();
        }
        // Every pixel of the image was written by the reader.
        const size_t count = static_cast<size_t>(map.x) * static_cast<size_t>(map.y);
        unsigned sum = 0;
        for (size_t i = 0; i < count; ++i) {
            sum += map.p[i];
        }
        if (count > 0 && sum == 0xFFFFFFFFu) {
            std::abort();
        }
        std::free(map.p);
        if (result == 0 || images == 15) {
            break;
        }
        result = reader.Read(nullptr, &map);
    }
    reader.Close();
    return 0;
}
