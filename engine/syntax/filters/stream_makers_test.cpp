/*
 * Checks the stream makers mostly by a round trip: build a stream, look at its filter kind and
 * data state, decode it and compare with the input. Flate streams made from bytes are inflated
 * directly by the codec, while image streams go through the whole filter chain with an empty
 * TestStreamFile. Refused arguments are checked to give null.
 */
#include "engine/syntax/filters/stream_makers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/runtime/output_buffer.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/codecs/flate_filter.h"
#include "engine/syntax/filters/stream_filter_chain.h"
#include "engine/syntax/filters/test_stream_file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "tests/support/test_scratch_folder.h"

namespace Core {
namespace {

// Runs the codec on the stream's bytes and leaves the stream unchanged, so its data can still be
// checked afterwards. A failed decode is recorded without ending the test, and whatever was
// decoded so far is returned.
std::string Inflate(const PDFObjectStream& stream) {
    CFlate_Filter flate;
    MallocBuffer out;
    EXPECT_TRUE(flate.DecodeMemory({stream.GetData(), stream.GetDataSize()}, out));
    return out.ToString();
}

TEST(StreamMakers, FlateStreamCompressesACopy) {
    const std::string bytes = Testing::PatternBytes(5000);
    auto stream = MakeFlateStream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<int32_t>(bytes.size()));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetFilterKind(), SFK_FlateDecode);
    EXPECT_EQ(stream->GetDataState(), StreamDataState::Decrypted);
    // Holds only for bytes that compress well; random input would not shrink.
    EXPECT_LT(stream->GetDataSize(), bytes.size());
    EXPECT_EQ(Inflate(*stream), bytes);

    EXPECT_EQ(MakeFlateStream(reinterpret_cast<const uint8_t*>(bytes.data()), 0), nullptr);
    EXPECT_EQ(MakeFlateStream(reinterpret_cast<const uint8_t*>(bytes.data()), -1), nullptr);
}

TEST(StreamMakers, FlateStreamFromBufferTakesEveryBlockAndKeepsItsData) {
    // A line written below is 19 to 21 bytes long, more than the 16 given here, so the text of
    // 4090 bytes cannot fit in one such block.
    CMemory_Output_Buffer buffer(16);  // many blocks
    std::string written;
    for (int i = 0; i < 200; ++i) {
        written += "q 1 0 0 1 " + std::to_string(i) + " 0 cm Q\n";
    }
    buffer.WriteString(written);
    auto stream = MakeFlateStreamFromBuffer(buffer);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetFilterKind(), SFK_FlateDecode);
    EXPECT_EQ(stream->GetDataState(), StreamDataState::Decrypted);
    EXPECT_EQ(Inflate(*stream), written);
    EXPECT_FALSE(stream->IsReleasable());
    // FreeData is called to show that the flag has an effect: the data must still be there
    // afterwards.
    stream->FreeData();
    EXPECT_NE(stream->GetData(), nullptr);

    // Unlike MakeFlateStream with size 0, which answers null, an empty buffer must give a real
    // stream with null data.
    CMemory_Output_Buffer empty;
    auto none = MakeFlateStreamFromBuffer(empty);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetData(), nullptr);
    EXPECT_EQ(none->GetDataSize(), 0u);
    EXPECT_EQ(none->GetFilterKind(), SFK_FlateDecode);
}

// Builds a 33 x 17 image filled with a fixed byte pattern: i * 7 / 5 gives 0, 1, 2, 4, 5, 7 and so
// on, wrapping at 256. The odd width makes rows of 4-bit RGB end inside a byte, which exercises
// the rounding up of the row size.
std::shared_ptr<Image1> Picture(std::shared_ptr<ColorSpace> space, int32_t bits) {
    auto image = std::make_shared<Image1>(33, 17, bits, std::move(space));
    uint8_t* data = image->GetData(Image1::kWrite);
    for (int64_t i = 0; i < image->GetDataSize(); ++i) {
        data[i] = static_cast<uint8_t>(i * 7 / 5);
    }
    return image;
}

// Copies the samples out, so the expected value does not depend on the image afterwards.
std::string RawSamples(Image1& image) {
    return std::string(reinterpret_cast<const char*>(image.GetData(Image1::kRead)),
                       static_cast<size_t>(image.GetDataSize()));
}

// Decodes a made stream through the filter chain.
std::string Decoded(PDFObjectStream& stream) {
    Testing::TestStreamFile file;
    // Decoding replaces the data within the stream, so the result is read from the stream itself.
    // Checks of the encoded state have to come before this call.
    EXPECT_TRUE(DecodeStreamData(stream, file));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
}

TEST(StreamMakers, ImageStreamsOfEveryKind) {
    auto image = Picture(ColorSpaceDeviceRgb::GetShared(), 4);
    const std::string raw = RawSamples(*image);
    // One row takes 3 x 4 x 33 = 396 bits, or 49.5 bytes, which rounds up to 50; 17 rows make 850
    // bytes.
    ASSERT_EQ(raw.size(), size_t{17} * 50);  // rows of (3 x 4 x 33 + 7) / 8 bytes
    struct Case {
        int32_t kind;
        StreamFilterKind made;
    };
    // The second column is the filter the stream must name. It differs from the requested kind for
    // 3 and 6 to 9, which are all made with Flate.
    const Case cases[] = {
        {1, SFK_ASCIIHexDecode}, {2, SFK_ASCII85Decode},   {3, SFK_FlateDecode},
        {4, SFK_FlateDecode},    {5, SFK_RunLengthDecode}, {6, SFK_FlateDecode},
        {7, SFK_FlateDecode},    {8, SFK_FlateDecode},     {9, SFK_FlateDecode},
    };
    for (const Case& c : cases) {
        auto stream = MakeImageStream(image, c.kind);
        ASSERT_NE(stream, nullptr) << c.kind;
        EXPECT_EQ(stream->GetFilterKind(), c.made) << c.kind;
        EXPECT_EQ(stream->GetDataState(), StreamDataState::Decrypted);
        EXPECT_EQ(Decoded(*stream), raw) << c.kind;
    }
    // The nearest kinds on either side of the range 1 to 9.
    EXPECT_EQ(MakeImageStream(image, 0), nullptr);
    EXPECT_EQ(MakeImageStream(image, 10), nullptr);
    EXPECT_EQ(MakeImageStream(nullptr, 4), nullptr);
}

TEST(StreamMakers, ImageStreamsWithQuality) {
    auto rgb = Picture(ColorSpaceDeviceRgb::GetShared(), 8);
    for (const auto& [kind, made] : {std::pair{8, SFK_DCTDecode}, std::pair{9, SFK_JPXDecode}}) {
        auto stream = MakeImageStreamWithQuality(rgb, kind, 4, 512);
        ASSERT_NE(stream, nullptr) << kind;
        EXPECT_EQ(stream->GetFilterKind(), made);
        // JPEG is lossy, so only the length is compared: 33 x 17 x 3 = 1683 bytes.
        EXPECT_EQ(Decoded(*stream).size(), RawSamples(*rgb).size());
    }
    // Four components cannot be JPEG or JPEG 2000 here: Flate instead.
    auto cmyk = Picture(ColorSpaceDeviceCmyk::GetShared(), 8);
    // The tile size of 0 never reaches an encoder, since the kind is switched to Flate first.
    // Flate is lossless, so here the samples themselves can be compared.
    for (int32_t kind : {8, 9}) {
        auto stream = MakeImageStreamWithQuality(cmyk, kind, 4, 0);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetFilterKind(), SFK_FlateDecode);
        EXPECT_EQ(Decoded(*stream), RawSamples(*cmyk));
    }
    // Kinds other than 8 and 9 ignore the quality and the tile size.
    auto hex = MakeImageStreamWithQuality(rgb, 1, 0, 0);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->GetFilterKind(), SFK_ASCIIHexDecode);
    EXPECT_EQ(MakeImageStreamWithQuality(rgb, 11, 0, 0), nullptr);
    EXPECT_EQ(MakeImageStreamWithQuality(rgb, 0, 0, 0), nullptr);
}

}  // namespace
}  // namespace Core
