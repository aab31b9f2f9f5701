/*
 * Checks both stream makers by a round trip: bytes are compressed into a stream, inflated again
 * and compared with the input. The filter kind and data state are checked too, as are the edge
 * cases in which the two makers differ: size 0 gives null from the raw-bytes maker but a stream
 * without data from the buffer maker.
 */
#include "filters/stream_makers.h"

#include <gtest/gtest.h>

#include <string>

#include "base/output_buffer.h"
#include "base/test_scratch_folder.h"
#include "codecs/flate_filter.h"
#include "objects/pdf_objects.h"

namespace Core {
namespace {

// A failed decode is recorded by EXPECT_TRUE without ending the test; the comparison at the caller
// then shows what came out.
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
    // Only meaningful for compressible input; random bytes could grow under Flate.
    EXPECT_LT(stream->GetDataSize(), bytes.size());
    EXPECT_EQ(Inflate(*stream), bytes);

    EXPECT_EQ(MakeFlateStream(reinterpret_cast<const uint8_t*>(bytes.data()), 0), nullptr);
    EXPECT_EQ(MakeFlateStream(reinterpret_cast<const uint8_t*>(bytes.data()), -1), nullptr);
}

TEST(StreamMakers, FlateStreamFromBufferTakesEveryBlockAndKeepsItsData) {
    // Blocks of 16 bytes are shorter than the lines written, so content has to be gathered across
    // block borders.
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
    // Asks for the data to be dropped; as the stream is not releasable, the pointer must survive.
    stream->FreeData();
    EXPECT_NE(stream->GetData(), nullptr);

    CMemory_Output_Buffer empty;
    auto none = MakeFlateStreamFromBuffer(empty);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetData(), nullptr);
    EXPECT_EQ(none->GetDataSize(), 0u);
    EXPECT_EQ(none->GetFilterKind(), SFK_FlateDecode);
}

}  // namespace
}  // namespace Core
