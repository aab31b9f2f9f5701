/*
 * Replaces the encoded bytes held by a PDF stream object with decoded ones, running the decoders
 * its /Filter entry names in order. DecodeStreamData first settles a /Filter given by reference,
 * then takes the path for one name or for a list; both end in ApplyDecodeFilter, which picks the
 * decoder by name. The stream object carries the data from step to step: a decoder reads its
 * current bytes and installs the result over them, so the next filter sees that output. The file
 * is passed along because parameters may be indirect objects. InflateStreamToFile stands apart,
 * copying from the PDF file to disk in blocks.
 */
#include "engine/syntax/filters/stream_filter_chain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/file.h"
#include "engine/base/runtime/hex.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/images/image_color_space.h"
#include "engine/render/images/image_decode.h"
#include "engine/render/images/jbig2_codec.h"
#include "engine/syntax/codecs/ascii85.h"
#include "engine/syntax/codecs/ccitt_fax_decoder.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "engine/syntax/codecs/lzw_filter.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/codecs/run_length.h"
#include "engine/syntax/filters/pdf_stream_file.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

// Buffer sizes of the streamed inflate of InflateStreamToFile.
constexpr int32_t kInflateInputBlock = 4096;
constexpr int32_t kInflateOutputBlock = 1024;

// A view, not a copy: it holds only while the stream keeps its present buffer, so a decoder must
// finish reading before its result is installed. With no buffer the length is forced to 0,
// whatever size the stream reports.
std::span<const uint8_t> StreamBytes(const PDFObjectStream& stream) {
    return {stream.GetData(), stream.GetData() == nullptr ? 0 : stream.GetDataSize()};
}

// Installs a decoder's result as the stream's data; an empty result leaves no data.
void Install(PDFObjectStream& stream, MallocBuffer& result) {
    // The stream's size has 32 bits. A larger result is dropped whole, since a cast would make 4
    // GiB + 5 bytes look like 5.
    if (result.Size() > UINT32_MAX) {
        result.Reset();
    }
    // Read before Release: the order in which call arguments are evaluated is not fixed, so a
    // Size() inside the call could run after the buffer had given up its memory.
    const auto size = static_cast<uint32_t>(result.Size());
    stream.SetData(result.Release(), size);
}

// A parameter entry, resolved through the file.
const PDFObject* Parameter(const PDFObjectDictionary* parameters, std::string_view key,
                           PDFStreamFile& file) {
    if (parameters == nullptr) {
        return nullptr;
    }
    const PDFObject* entry = parameters->GetObject(key);
    // Callers test the type of the resolved object, so a parameter written as a reference works
    // like a direct one.
    return entry == nullptr ? nullptr : entry->Resolve(file);
}

// An integer parameter: the integer value of a number; anything else keeps the default.
int32_t IntParameter(const PDFObjectDictionary* parameters, std::string_view key, int32_t fallback,
                     PDFStreamFile& file) {
    const PDFObject* value = Parameter(parameters, key, file);
    if (value == nullptr || (value->GetType() != EPOT_Int && value->GetType() != EPOT_Real)) {
        return fallback;
    }
    const int64_t number = static_cast<const PDFObjectNumber*>(value)->GetInteger();
    // Clamped because a plain cast would wrap: 5000000000 becomes 2147483647 here, not 705032704.
    return static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

// Strict about the type: a number is not read as a truth value, it leaves the default in force.
bool BoolParameter(const PDFObjectDictionary* parameters, std::string_view key, bool fallback,
                   PDFStreamFile& file) {
    const PDFObject* value = Parameter(parameters, key, file);
    if (value == nullptr || value->GetType() != EPOT_Bool) {
        return fallback;
    }
    return static_cast<const PDFObjectBool*>(value)->GetValue();
}

// Shared by LZW and Flate. Without parameters the predictor is 1, which means none, and the other
// three values then have no effect on the bytes.
PredictorParams PredictorParameters(const PDFObjectDictionary* parameters, PDFStreamFile& file) {
    PredictorParams p;
    p.predictor = IntParameter(parameters, "Predictor", 1, file);
    p.colors = IntParameter(parameters, "Colors", 1, file);
    p.bitsPerComponent = IntParameter(parameters, "BitsPerComponent", 8, file);
    p.columns = IntParameter(parameters, "Columns", 1, file);
    return p;
}

// Element `index` of a /DecodeParms array, resolved, when it is a dictionary.
const PDFObjectDictionary* ParametersAt(const PDFObjectArray* list, size_t index,
                                        PDFStreamFile& file) {
    // A list shorter than the filter list is no error: the filters beyond its end run with their
    // defaults, as does one whose element is a null object.
    if (list == nullptr || list->GetCount() <= index) {
        return nullptr;
    }
    const PDFObject* element = list->Get(index);
    return element == nullptr ? nullptr : element->As<PDFObjectDictionary>(file);
}

// A character that is neither a hex digit nor white space is bad data: it stands for a zero
// digit, as other readers take it, and the decode answers false with the bytes it gave.
bool DecodeAsciiHex(PDFObjectStream& stream) {
    const std::span<const uint8_t> data = StreamBytes(stream);
    // Digits are gathered before any are paired, so white space may fall inside a pair: "4 1>"
    // gives the digits "41" and the byte 0x41.
    std::string digits;
    digits.reserve(data.size());
    bool bad = false;
    for (const uint8_t c : data) {
        if (c == '>')
            break;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            digits.push_back(static_cast<char>(c));
        else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\0') {
            // Keeping a place for the bad character leaves the later pairs aligned: "4x41>"
            // becomes "4041", so the second byte is still 0x41.
            digits.push_back('0');
            bad = true;
        }
    }
    std::string bytes;
    // White space alone decodes to no bytes; no text at all before '>' is no data.
    const bool decoded =
        digits.empty() ? data.size() > 0 && data[0] != '>' : HexDecode(digits, bytes);
    MallocBuffer result;
    if (decoded && !bytes.empty()) {
        result =
            MallocBuffer::CopyOf({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    // Bytes were there but the copy came out empty: the copy failed, and this must not pass for a
    // stream that decoded to nothing.
    const bool copied = !decoded || bytes.empty() || !result.Empty();
    Install(stream, result);
    return decoded && copied && !bad;
}

bool DecodeCcitt(PDFObjectStream& stream, const PDFObjectDictionary* parameters,
                 PDFStreamFile& file) {
    // The height in the stream's own dictionary is only the fallback for /Rows below. It stays 0
    // when absent or not a number.
    int32_t height = 0;
    if (const PDFObject* entry = stream.GetObject("Height")) {
        if (const PDFObjectNumber* number = entry->AsNumber(file)) {
            height = static_cast<int32_t>(
                std::clamp<int64_t>(number->GetInteger(), INT32_MIN, INT32_MAX));
        }
    }
    const int32_t k = IntParameter(parameters, "K", 0, file);
    const bool endOfLine = BoolParameter(parameters, "EndOfLine", false, file);
    const bool byteAlign = BoolParameter(parameters, "EncodedByteAlign", false, file);
    const int32_t columns = IntParameter(parameters, "Columns", 1728, file);
    const int32_t rows = IntParameter(parameters, "Rows", height, file);
    const bool endOfBlock = BoolParameter(parameters, "EndOfBlock", true, file);
    const bool blackIs1 = BoolParameter(parameters, "BlackIs1", false, file);
    // Looked up for completeness; damaged rows always end decoding.
    IntParameter(parameters, "DamagedRowsBeforeError", 0, file);

    MallocBuffer result;
    CCITTFaxDecoder decoder;
    bool ok = CCITTFaxDecoder::Setup(columns, endOfLine, &decoder, k, byteAlign, rows, endOfBlock,
                                     blackIs1);
    // Release is paired with a successful Setup and runs whether or not DecodeAll succeeds.
    if (ok) {
        ok = CCITTFaxDecoder::DecodeAll(&decoder, StreamBytes(stream), result);
        CCITTFaxDecoder::Release(&decoder);
    }
    if (!ok) {
        result.Reset();
    }
    Install(stream, result);
    return ok;
}

bool DecodeJbig2Stream(PDFObjectStream& stream, const PDFObjectDictionary* parameters,
                       PDFStreamFile& file, ImageCodecInfo* codecInfo) {
    // Declared out here because `input` may come to point into it and is read until DecodeJBIG2
    // returns.
    MallocBuffer joined;
    std::span<const uint8_t> input = StreamBytes(stream);
    // Fetched without resolving, unlike the other parameters: the file needs the reference itself
    // to find and load the stream. Anything but a reference is ignored.
    const PDFObject* globals =
        parameters == nullptr ? nullptr : parameters->GetObject("JBIG2Globals");
    if (globals != nullptr && globals->GetType() == EPOT_Reference) {
        // Throws the file's exception when the reference names no stream.
        PDFObjectStream* shared =
            file.Load_Decrypt_Stream(*static_cast<const PDFObjectReference*>(globals));
        const std::span<const uint8_t> head =
            shared == nullptr ? std::span<const uint8_t>{} : StreamBytes(*shared);
        // The shared bytes go first, because the page's segments build on them. 30 shared bytes
        // and 50 of the page reach the decoder as one run of 80.
        const bool ok =
            joined.Append(head.data(), head.size()) && joined.Append(input.data(), input.size());
        // `head` points into this data, so it can be freed only after the appends have copied it.
        // The file still owns the object; only its bytes are let go, also when joining failed.
        if (shared != nullptr) {
            shared->FreeData();
        }
        if (!ok) {
            MallocBuffer none;
            Install(stream, none);
            return false;
        }
        input = joined.Span();
    }
    MallocBuffer result;
    // Filled locally and handed over on success only, so a failed decode leaves the caller's
    // report as it was.
    ImageCodecInfo info;
    const bool ok = DecodeJBIG2(input, result, &info);
    Install(stream, result);
    if (ok && codecInfo != nullptr) {
        *codecInfo = info;
    }
    return ok;
}

bool DecodeImageStream(PDFObjectStream& stream, std::shared_ptr<ColorSpace>* colorSpace,
                       ImageCodecInfo* codecInfo) {
    MallocBuffer result;
    ImageCodecInfo info;
    // The codec is not told which filter asked, so DCTDecode and JPXDecode accept the same data
    // and differ only in the colour space they pass on.
    if (!DecodeImage(StreamBytes(stream), result, &info)) {
        return false;  // the encoded data stays
    }
    Install(stream, result);
    if (colorSpace != nullptr) {
        // A family without a matching space gives null here, and the caller's pointer then keeps
        // its old value.
        if (std::shared_ptr<ColorSpace> space = MakeImageColorSpace(info.family)) {
            *colorSpace = std::move(space);
        }
    }
    if (codecInfo != nullptr) {
        *codecInfo = info;
    }
    return true;
}

}  // namespace

bool ApplyDecodeFilter(PDFStreamFile& file, PDFObjectStream& stream,
                       const PDFObjectDictionary* parameters, std::string_view filterName,
                       std::shared_ptr<ColorSpace>* colorSpace, ImageCodecInfo* codecInfo) {
    const std::string_view name = filterName;
    // Checked for each filter, not once per stream, since an earlier filter in a list may have
    // produced the large data. The bytes stay as they are, and even Crypt fails.
    if (stream.GetDataSize() > static_cast<uint32_t>(INT32_MAX)) {
        return false;
    }
    if (name == "ASCIIHexDecode" || name == "AHx") {
        return DecodeAsciiHex(stream);
    }
    if (name == "ASCII85Decode" || name == "A85") {
        MallocBuffer result;
        const bool ok = DecodeASCII85(StreamBytes(stream), result);
        Install(stream, result);
        return ok;
    }
    if (name == "LZWDecode" || name == "LZW") {
        CLZW_Filter lzw(PredictorParameters(parameters, file),
                        IntParameter(parameters, "EarlyChange", 1, file));
        MallocBuffer result;
        const bool ok = lzw.DecodeAll(StreamBytes(stream), result);
        Install(stream, result);
        return ok;
    }
    if (name == "FlateDecode" || name == "Fl") {
        CFlate_Filter flate(PredictorParameters(parameters, file));
        // The bytes are kept whether the checksum holds or not: it need not be computed.
        flate.SkipChecksum();
        MallocBuffer result;
        const bool ok = flate.DecodeMemory(StreamBytes(stream), result);
        Install(stream, result);
        return ok;
    }
    if (name == "RunLengthDecode" || name == "RL") {
        MallocBuffer result;
        const bool ok = DecodeRunLength(StreamBytes(stream), result);
        if (!ok) {
            result.Reset();
        }
        Install(stream, result);
        return ok;
    }
    if (name == "CCITTFaxDecode" || name == "CCF") {
        return DecodeCcitt(stream, parameters, file);
    }
    if (name == "JBIG2Decode") {
        return DecodeJbig2Stream(stream, parameters, file, codecInfo);
    }
    if (name == "DCTDecode" || name == "DCT") {
        // The null keeps the caller's colour space untouched even if the codec recognises one.
        return DecodeImageStream(stream, nullptr, codecInfo);
    }
    if (name == "JPXDecode") {
        return DecodeImageStream(stream, colorSpace, codecInfo);
    }
    // Names no branch took end here. Crypt succeeds so that a list carries on with its next
    // filter.
    return name == "Crypt";
}

bool DecodeSingleFilter(PDFObjectStream& stream, PDFStreamFile& file,
                        std::shared_ptr<ColorSpace>* colorSpace, ImageCodecInfo* codecInfo) {
    const PDFObjectName* filter = stream.GetFilterName();
    if (filter == nullptr) {
        return false;
    }
    // A dictionary is used as it stands; only without one does the first element of a parameter
    // list count.
    const PDFObjectDictionary* parameters = stream.GetDecodeParmsDictionary();
    if (parameters == nullptr) {
        parameters = ParametersAt(stream.GetDecodeParmsArray(), 0, file);
    }
    // The name is copied: a filter may not, but the stream owns it.
    const std::string name = filter->GetValue();
    return ApplyDecodeFilter(file, stream, parameters, name, colorSpace, codecInfo);
}

bool DecodeFilterList(PDFObjectStream& stream, PDFStreamFile& file,
                      std::shared_ptr<ColorSpace>* colorSpace, ImageCodecInfo* codecInfo) {
    const PDFObjectArray* filters = stream.GetFilterArray();
    if (filters == nullptr) {
        return false;
    }
    // Null when /DecodeParms is a single dictionary: with a filter list that dictionary is not
    // consulted, and all filters run with defaults.
    const PDFObjectArray* parameterList = stream.GetDecodeParmsArray();
    // The index pairs filters with parameters: for [ASCII85Decode FlateDecode] and [null <<...>>],
    // pass 0 gets no parameters and pass 1 gets the dictionary.
    for (size_t i = 0; i < filters->GetCount(); ++i) {
        const PDFObject* element = filters->Get(i);
        const PDFObjectName* name = element == nullptr ? nullptr : element->As<PDFObjectName>(file);
        // Nothing is rolled back: "41>" through [ASCIIHexDecode 1] fails here with the data
        // already turned into "A".
        if (name == nullptr) {
            return false;
        }
        const std::string filterName = name->GetValue();
        if (!ApplyDecodeFilter(file, stream, ParametersAt(parameterList, i, file), filterName,
                               colorSpace, codecInfo)) {
            return false;
        }
    }
    return true;
}

bool DecodeStreamData(PDFObjectStream& stream, PDFStreamFile& file,
                      std::shared_ptr<ColorSpace>* colorSpace, ImageCodecInfo* codecInfo) {
    if (codecInfo != nullptr) {
        *codecInfo = {};
    }
    // The resolved entry is stored in the stream, so the getters below find it as if it had been
    // direct. A reference to anything but a name or an array sets neither, and the stream counts
    // as unfiltered.
    if (const PDFObjectReference* raw = stream.GetFilterReference()) {
        const PDFObject* resolved = raw->Resolve(file);
        if (resolved != nullptr && resolved->GetType() == EPOT_Name) {
            stream.SetFilterName(static_cast<const PDFObjectName*>(resolved));
        } else if (resolved != nullptr && resolved->GetType() == EPOT_Array) {
            stream.SetFilterArray(static_cast<const PDFObjectArray*>(resolved));
        }
    }
    // Without a filter the data is already plain, so the call succeeds and the state still moves
    // on.
    bool ok = true;
    if (stream.GetFilterName() != nullptr) {
        ok = DecodeSingleFilter(stream, file, colorSpace, codecInfo);
    } else if (stream.GetFilterArray() != nullptr) {
        ok = DecodeFilterList(stream, file, colorSpace, codecInfo);
    }
    // After a failure the state stays put even if some filters of a list have run, so it does not
    // tell whether the bytes are still the original ones.
    if (ok) {
        stream.SetDataState(StreamDataState::Decoded);
    }
    return ok;
}

bool HasOnlyFilter(const PDFObjectStream& stream, std::string_view filterName,
                   PDFStreamFile& file) {
    const PDFObject* filter = stream.GetFilterName();
    if (filter == nullptr) {
        filter = stream.GetFilterArray();
    }
    // Resolved for this comparison only; unlike DecodeStreamData, nothing is stored in the stream.
    if (filter == nullptr && stream.GetFilterReference() != nullptr) {
        filter = stream.GetFilterReference()->Resolve(file);
    }
    if (filter == nullptr) {
        return false;
    }
    if (filter->GetType() == EPOT_Name) {
        return static_cast<const PDFObjectName*>(filter)->GetValue() == filterName;
    }
    if (filter->GetType() == EPOT_Array) {
        const auto* list = static_cast<const PDFObjectArray*>(filter);
        // The count is tested first, so an empty array never reaches Get(0).
        if (list->GetCount() != 1 || list->Get(0) == nullptr) {
            return false;
        }
        const PDFObjectName* name = list->Get(0)->As<PDFObjectName>(file);
        return name != nullptr && name->GetValue() == filterName;
    }
    return false;
}

bool InflateStreamToFile(const PDFObjectStream& stream, PDFStreamFile& file,
                         const std::filesystem::path& target) {
    // Comes before Create, so a refused stream leaves no file behind.
    if (!HasOnlyFilter(stream, "FlateDecode", file)) {
        return false;
    }
    File output;
    if (!output.Create(target)) {
        return false;
    }
    bool ok = false;
    try {
        // A null reader skips the block and leaves `ok` false, with the target already created.
        std::unique_ptr<InputBuffer> input = file.OpenStoredData(stream, kInflateInputBlock);
        if (input) {
            CFile_Output_Buffer buffer(&output, kInflateOutputBlock);
            // The same four values PredictorParameters falls back to, so no predictor is undone.
            // The checksum is not skipped here, as damage has to count.
            CFlate_Filter flate(1, 1, 8, 1);
            // Damaged or cut-off data gives an incomplete file, which is no success.
            ok = flate.DecodeToBuffer(input.get(), &buffer) && !flate.HadError() &&
                 flate.StreamEnded();
        }
    } catch (const CBuffer_Exception&) {
        ok = false;  // the target could not take the bytes
    }
    // Reached after success, failure and a caught exception alike. `buffer`, which points to
    // `output`, has gone out of scope by now.
    output.Close();
    return ok;
}

}  // namespace Core
