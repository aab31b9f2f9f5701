// Runs arbitrary data through the stream filter chain: the leading bytes choose up to three
// filters (full names, abbreviations and unknown ones) with decode parameters of odd values,
// as damaged files give them; the rest is the stream's data. The image codecs, which decode up
// to the engine's full image bound, have fuzz targets of their own with smaller bounds. What the
// chain answers must agree with the data state it leaves.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/syntax/filters/stream_filter_chain.h"
#include "engine/syntax/filters/test_stream_file.h"
#include "engine/syntax/objects/pdf_objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kFilters[] = {"ASCIIHexDecode",
                                           "AHx",
                                           "ASCII85Decode",
                                           "A85",
                                           "LZWDecode",
                                           "LZW",
                                           "Fl",
                                           "FlateDecode",
                                           "RunLengthDecode",
                                           "RL",
                                           "CCITTFaxDecode",
                                           "CCF",
                                           "Crypt",
                                           "Foo",
                                           "flatedecode"};
    // Narrow rows: a fax row can be coded in a bit or two, so wide ones would let a few bytes
    // ask for the decoders' whole output bound.
    static const int64_t kValues[] = {-1, 0, 1, 2, 4, 8, 10, 12, 15, 16, 33, 64, 3};
    constexpr size_t kHeader = 7;
    if (size < kHeader) {
        return 0;
    }
    const size_t count = data[0] % 4;
    Core::PDFObjectArray filters;
    Core::PDFObjectArray parameters;
    for (size_t i = 0; i < count; ++i) {
        filters.Add(Core::PDFObjectName(kFilters[data[1 + i] % std::size(kFilters)]));
        Core::PDFObjectDictionary p;
        const uint8_t choice = data[4 + i];
        p.SetObject("Predictor", Core::PDFObjectInt(kValues[choice % std::size(kValues)]));
        p.SetObject("Columns", Core::PDFObjectInt(kValues[(choice / 3) % std::size(kValues)]));
        p.SetObject("Colors", Core::PDFObjectInt(kValues[(choice / 7) % 4]));
        p.SetObject("BitsPerComponent", Core::PDFObjectInt(kValues[(choice / 11) % 10]));
        p.SetObject("K", Core::PDFObjectInt(kValues[choice % 4]));
        p.SetObject("EarlyChange", Core::PDFObjectInt(choice & 1));
        parameters.Add(p);
    }
    Core::PDFObjectStream stream(
        std::string_view(reinterpret_cast<const char*>(data + kHeader), size - kHeader));
    stream.SetObject("Filter", filters);
    stream.SetObject("DecodeParms", parameters);
    stream.SetObject("Height", Core::PDFObjectInt(data[0] >> 2));
    stream.SetDataState(Core::StreamDataState::Decrypted);
    Core::Testing::TestStreamFile file;
    Core::ImageCodecInfo info;
    const bool ok = Core::DecodeStreamData(stream, file, nullptr, &info);
    if (ok != (stream.GetDataState() == Core::StreamDataState::Decoded)) {
        std::abort();
    }
    if (stream.GetData() == nullptr && stream.GetDataSize() != 0) {
        std::abort();
    }
    return 0;
}
