#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/render/images/image_codec_info.h"

namespace Core {

class ColorSpace;
class PDFObjectDictionary;
class PDFObjectStream;
class PDFStreamFile;

// Decodes a stream's data (in memory, data state 2: decrypted, still encoded) through the
// filters of its /Filter entry with the parameters of /DecodeParms, and sets data state 3 on
// success. A failure answers false and leaves the data state; what the data holds then
// depends on the failing filter (see ApplyDecodeFilter). Nothing is thrown, except the
// file's exception for a /JBIG2Globals reference that names no stream.
//
// `colorSpace` (optional) receives the colour space of a JPEG 2000 image; it is left alone
// for every other filter and for colour models the engine has no space for. `codecInfo`
// (optional) receives what the image codec of a DCTDecode, JPXDecode or JBIG2Decode
// filter found out (its component count 0 when no such filter ran).
bool DecodeStreamData(PDFObjectStream& stream, PDFStreamFile& file,
                      std::shared_ptr<ColorSpace>* colorSpace = nullptr,
                      ImageCodecInfo* codecInfo = nullptr);
// The two paths of DecodeStreamData: a single /Filter name, and a /Filter array.
bool DecodeSingleFilter(PDFObjectStream& stream, PDFStreamFile& file,
                        std::shared_ptr<ColorSpace>* colorSpace = nullptr,
                        ImageCodecInfo* codecInfo = nullptr);
bool DecodeFilterList(PDFObjectStream& stream, PDFStreamFile& file,
                      std::shared_ptr<ColorSpace>* colorSpace = nullptr,
                      ImageCodecInfo* codecInfo = nullptr);

// Runs one filter, named exactly (case-sensitively) by its full name or its abbreviation,
// over the stream's data and installs the result:
//   ASCIIHex: the decoded bytes, a character that is no hex digit read as a zero digit (the
//     filter then fails), or no data for an unpaired last digit;
//   RunLength, CCITTFax, JBIG2: the decoded bytes, or no data on failure;
//   ASCII85, LZW: the decoded bytes, also those decoded before an error;
//   Flate: whatever was inflated, in every case;
//   DCT, JPX: the decoded samples, or the encoded data left in place on failure;
//   Crypt: the data untouched (decryption happened before data state 2).
// Any other name fails. `parameters` may be null: every parameter then has its default.
bool ApplyDecodeFilter(PDFStreamFile& file, PDFObjectStream& stream,
                       const PDFObjectDictionary* parameters, std::string_view filterName,
                       std::shared_ptr<ColorSpace>* colorSpace = nullptr,
                       ImageCodecInfo* codecInfo = nullptr);

// Whether the stream's filter is exactly `filterName`: its /Filter name, or a /Filter array of
// exactly one element that resolves to that name.
bool HasOnlyFilter(const PDFObjectStream& stream, std::string_view filterName, PDFStreamFile& file);

// Inflates a stream whose only filter is FlateDecode straight from the PDF file into a new
// file at `target`, without loading the data (its /DecodeParms are not read). False at once,
// creating no file, for any other filter; false also when the target cannot be created or
// cannot take the bytes, and when the data is damaged or ends before the end of the
// compressed stream (the target then holds what could be inflated).
bool InflateStreamToFile(const PDFObjectStream& stream, PDFStreamFile& file,
                         const std::filesystem::path& target);

}  // namespace Core
