/*
 * Checks mesh shadings from the bit level up to drawn pixels. BitWriter packs vertices, points and
 * colours into byte strings, small builders wrap these in stream objects with a matching
 * dictionary, and ShadingFile loads them as numbered objects, with the shading under test as
 * object 1 in most tests. The tests then look at the triangles or patches that were read, at the
 * error thrown, or at a Canvas drawn on. Many fixtures choose a Decode array that leaves a field's
 * value unchanged, so a coordinate or component in the loaded mesh names the vertex it came from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/color.h"
#include "engine/render/shadings/mesh_data_reader.h"
#include "engine/render/shadings/shading_coons_patch.h"
#include "engine/render/shadings/shading_gouraud.h"
#include "engine/render/shadings/shading_lattice_gouraud.h"
#include "engine/render/shadings/shading_patch.h"
#include "engine/render/shadings/test_shadings.h"

namespace Core {
namespace {

using Testing::Canvas;
using Testing::ShadingFile;
using Testing::StreamBody;

// Packs fields most significant bit first; Align pads to the next byte.
class BitWriter {
public:
    // Appends the low `bits` bits of the value and drops higher ones. A field may start in the
    // middle of a byte and run over several: Put(1, 3) on an empty writer gives the byte 0x20, and
    // the next field starts at its fourth bit.
    BitWriter& Put(uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            // used_ is 0 both before the first byte and after a full one, so a new byte is added
            // only when a bit is about to be stored; Bytes() thus never ends in an unused byte.
            if (used_ == 0)
                bytes_.push_back('\0');
            if ((value >> i) & 1u)
                bytes_.back() = static_cast<char>(bytes_.back() | (0x80 >> used_));
            used_ = (used_ + 1) % 8;
        }
        return *this;
    }
    BitWriter& Align() {
        // No padding needs writing, because bytes start out as zero and the next Put opens a new
        // one. On a byte boundary the call changes nothing.
        used_ = 0;
        return *this;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    // Bits already taken in the last byte, 0 to 7. A copied writer carries it along, so the copy
    // goes on at the same bit.
    int used_ = 0;
};

class MeshTest : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs on an engine
    // that did not start.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // Lives as long as the fixture, so the files and shadings local to a test body are destroyed
    // before the engine.
    Testing::StartedEngine engine_;
};

// The result shares ownership with the argument, so a mesh taken from a temporary pointer stays
// alive while the caller holds it.
template <class Kind>
std::shared_ptr<Kind> As(const std::shared_ptr<Shading>& shading) {
    auto kind = std::dynamic_pointer_cast<Kind>(shading);
    EXPECT_NE(kind, nullptr);
    return kind;
}

// Loads object 1 and expects code 21. The message is matched as a substring, so the default text
// also accepts messages that go on with the name of a shading type. Exceptions of another type are
// not caught here and fail the test by themselves.
void ExpectShadingError(ShadingFile& file, const char* message = "Error while loading shading") {
    try {
        file.GetShading(1);
        ADD_FAILURE() << "no error";
    } catch (const CObjects_Exception& error) {
        EXPECT_EQ(error.GetCode(), 21);
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

TEST(MeshDataReaderTest, FieldsOfEveryWidthCrossBytes) {
    struct Case {
        int bits;
        uint64_t value;
    };
    const Case cases[] = {{1, 1},         {2, 2},           {3, 5},          {4, 9},
                          {7, 100},       {8, 255},         {12, 0xABC},     {16, 0xBEEF},
                          {24, 0x123456}, {31, 0x7FFFFFFE}, {32, 0xFFFFFFFF}};
    BitWriter writer;
    // The three leading bits shift the fields after them: the 3-bit one covers bits 6 to 8 and so
    // two bytes, and the 32-bit one starts at bit 111 and touches five bytes, the most a field of
    // that width can.
    writer.Put(1, 3);  // start off a byte boundary
    for (const Case& c : cases)
        writer.Put(c.value, c.bits);
    const std::string& bytes = writer.Bytes();
    MeshDataReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint32_t value = 0;
    ASSERT_TRUE(reader.Read(3, value));
    for (const Case& c : cases) {
        ASSERT_TRUE(reader.Read(c.bits, value)) << c.bits;
        EXPECT_EQ(value, c.value) << c.bits;
    }
}

TEST(MeshDataReaderTest, WidthsOutsideOneToThirtyTwoAndShortDataReadNothing) {
    const uint8_t data[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(MeshDataReader::IsValidWidth(0));
    EXPECT_FALSE(MeshDataReader::IsValidWidth(33));
    EXPECT_FALSE(MeshDataReader::IsValidWidth(-8));
    uint32_t value = 7;
    // Each width gets a fresh reader, so one refused read cannot influence the next.
    for (int bits : {0, 33, -1}) {
        MeshDataReader reader(data, sizeof data);
        EXPECT_FALSE(reader.Read(bits, value)) << bits;
    }
    MeshDataReader reader(data, 2);
    EXPECT_TRUE(reader.Read(12, value));
    EXPECT_EQ(value, 0xFFFu);
    // The 2 bytes hold 16 bits and 12 are consumed, so a field of 8 does not fit. The read fails
    // as a whole instead of returning a shorter value, and afterwards the reader reports no more
    // data.
    EXPECT_FALSE(reader.Read(8, value));  // 4 bits left
    EXPECT_FALSE(reader.HasMore());
}

TEST(MeshDataReaderTest, DecodeMapsTheFieldRangeOntoTheDecodePair) {
    struct Case {
        int bits;
        uint32_t value;
        float expected;
    };
    // The divisor is the largest value of the field, not the number of its values, so a field of
    // all ones lands exactly on the upper end: 255 of 255 gives 100, and 32768 of 65535 gives
    // 50.0008. The one-bit case can only reach the two ends.
    for (const Case& c :
         {Case{8, 255, 100.0f}, Case{8, 0, 0.0f}, Case{16, 65535, 100.0f},
          Case{16, 32768, 50.0008f}, Case{32, 0xFFFFFFFFu, 100.0f}, Case{1, 1, 100.0f}}) {
        EXPECT_NEAR(DecodeValue(c.value, MeshDataReader::MaximumOf(c.bits), 0.0f, 100.0f),
                    c.expected, 0.001f)
            << c.bits << " " << c.value;
    }
}

// A free-form RGB mesh with 8-bit flags, 16-bit coordinates and 8-bit components.
std::string FreeForm(const std::string& data, const std::string& extra = "") {
    // The coordinate pairs of Decode equal the range of a 16-bit field, so x and y come out as
    // written, while a component of 255 becomes 1. `extra` is placed after the other entries and
    // can add more, such as a BBox.
    return StreamBody(
        "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 "
        "/BitsPerComponent 8 /BitsPerFlag 8 "
        "/Decode [0 65535 0 65535 0 1 0 1 0 1] " +
            extra,
        data);
}

// One vertex takes 8 + 2 * 16 + 3 * 8 = 64 bits, exactly 8 bytes, so vertices follow each other
// without padding.
void Vertex16(BitWriter& writer, int flag, int x, int y, int r = 0, int g = 0, int b = 0) {
    writer.Put(flag, 8).Put(x, 16).Put(y, 16).Put(r, 8).Put(g, 8).Put(b, 8);
}

TEST_F(MeshTest, FreeFormVertexOfEightBytesMakesOneTriangleOfTwentyFour) {
    BitWriter writer;
    Vertex16(writer, 0, 10, 20, 255, 0, 0);
    Vertex16(writer, 0, 30, 40, 0, 255, 0);
    Vertex16(writer, 0, 50, 60, 0, 0, 255);
    ASSERT_EQ(writer.Bytes().size(), 24u);
    ShadingFile file({{1, FreeForm(writer.Bytes())}});
    auto mesh = As<ShadingGouraud>(file.GetShading(1));
    ASSERT_EQ(mesh->GetTriangles().size(), 1u);
    const auto& vertices = mesh->GetTriangles()[0].vertices;
    ASSERT_EQ(vertices.size(), 3u);
    // The second vertex is checked because a wrong field width or a slip of the bit position would
    // first show there.
    EXPECT_EQ(vertices[1].x, 30.0f);
    EXPECT_EQ(vertices[1].y, 40.0f);
    EXPECT_EQ(vertices[1].values, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(MeshTest, FreeFormFlagsContinueThePreviousTriangle) {
    BitWriter writer;
    // Flags 0, (ignored), (ignored), 1, 2; the x coordinate numbers the vertex.
    for (int i = 1; i <= 5; ++i)
        Vertex16(writer, i == 4 ? 1 : i == 5 ? 2 : 0, i, 0);
    ShadingFile file({{1, FreeForm(writer.Bytes())}});
    auto mesh = As<ShadingGouraud>(file.GetShading(1));
    ASSERT_EQ(mesh->GetTriangles().size(), 3u);
    // Flag 1 keeps the last two vertices of the triangle before, so (1, 2, 3) goes on to (2, 3,
    // 4). Flag 2 keeps the first and the last, so that one goes on to (2, 4, 5).
    const int expected[3][3] = {{1, 2, 3}, {2, 3, 4}, {2, 4, 5}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh->GetTriangles()[t].vertices[k].x, expected[t][k]) << t << " " << k;
}

TEST_F(MeshTest, FreeFormFlagAboveTwoStopsAndTruncatedDataDropsTheLastTriangle) {
    BitWriter writer;
    for (int i = 1; i <= 4; ++i)
        Vertex16(writer, i == 4 ? 1 : 0, i, 0);
    // Both variants extend the same four vertices, which make two triangles: one from the flag 0
    // triple and one from flag 1.
    BitWriter stopped = writer;
    Vertex16(stopped, 3, 9, 9);
    // This vertex would be valid after the two triangles, so a count of 3 would show that reading
    // went on past the flag 3.
    Vertex16(stopped, 1, 9, 9);
    ShadingFile flagged({{1, FreeForm(stopped.Bytes())}});
    EXPECT_EQ(As<ShadingGouraud>(flagged.GetShading(1))->GetTriangles().size(), 2u);

    BitWriter cut = writer;
    Vertex16(cut, 2, 9, 9);
    std::string bytes = cut.Bytes();
    // Only the last blue component is missing, yet the whole vertex and its triangle must go; the
    // triangles before it stay.
    bytes.resize(bytes.size() - 1);
    ShadingFile truncated({{1, FreeForm(bytes)}});
    EXPECT_EQ(As<ShadingGouraud>(truncated.GetShading(1))->GetTriangles().size(), 2u);
}

TEST_F(MeshTest, SmallFlagAndCoordinateWidthsShareTheFirstBits) {
    // Flag 2 bits, x and y 4 bits each: 10 bits, then 8-bit gray from bit 10, padded to 3
    // bytes.
    BitWriter writer;
    const int points[3][3] = {{0, 15, 255}, {15, 0, 0}, {15, 15, 128}};
    for (const auto& p : points)
        writer.Put(0, 2).Put(p[0], 4).Put(p[1], 4).Put(p[2], 8).Align();
    ASSERT_EQ(writer.Bytes().size(), 9u);
    ShadingFile file({{1, StreamBody("/ShadingType 4 /BitsPerCoordinate 4 /BitsPerComponent 8 "
                                     "/BitsPerFlag 2 /Decode [0 15 0 15 0 1]",
                                     writer.Bytes())}});
    auto mesh = As<ShadingGouraud>(file.GetShading(1));
    ASSERT_EQ(mesh->GetTriangles().size(), 1u);
    const auto& v = mesh->GetTriangles()[0].vertices;
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 15.0f);
    EXPECT_EQ(v[0].values[0], 1.0f);
    EXPECT_EQ(v[2].x, 15.0f);
    EXPECT_NEAR(v[2].values[0], 128.0f / 255.0f, 1e-6);
}

TEST_F(MeshTest, DecodeMapsFieldsOfEightAndSixteenBits) {
    for (int bits : {8, 16}) {
        const uint32_t top = bits == 8 ? 255 : 65535;
        BitWriter writer;
        // The vertex fills 6 bytes with 8-bit coordinates and 8 bytes with 16-bit ones, so Align
        // adds nothing here. The largest field value must give 100 for both widths.
        writer.Put(0, 8).Put(top, bits).Put(0, bits).Put(top, 8).Put(0, 8).Put(0, 8).Align();
        writer.Put(0, 8).Put(0, bits).Put(top, bits).Put(0, 8).Put(0, 8).Put(0, 8).Align();
        writer.Put(0, 8).Put(0, bits).Put(0, bits).Put(0, 8).Put(0, 8).Put(0, 8).Align();
        ShadingFile file({{1, StreamBody("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerFlag 8 "
                                         "/BitsPerCoordinate " +
                                             std::to_string(bits) +
                                             " /BitsPerComponent 8 "
                                             "/Decode [0 100 0 100 0 1 0 1 0 1]",
                                         writer.Bytes())}});
        auto mesh = As<ShadingGouraud>(file.GetShading(1));
        ASSERT_EQ(mesh->GetTriangles().size(), 1u) << bits;
        const auto& v = mesh->GetTriangles()[0].vertices;
        EXPECT_EQ(v[0].x, 100.0f) << bits;
        EXPECT_EQ(v[0].y, 0.0f) << bits;
        EXPECT_EQ(v[1].y, 100.0f) << bits;
    }
}

// Writes vertices without flags: column, row, then the index times 10 as the single component.
// Decode leaves 8-bit fields unchanged, so values[0] / 10 tells which vertex was read; this holds
// up to index 25, after which the product no longer fits the field. A row length of 0 must not be
// divided by, so x is then the plain index.
std::string Lattice(int perRow, int vertices) {
    BitWriter writer;
    for (int i = 0; i < vertices; ++i)
        writer.Put(perRow > 0 ? i % perRow : i, 8)
            .Put(perRow > 0 ? i / perRow : 0, 8)
            .Put(i * 10, 8);
    return StreamBody("/ShadingType 5 /BitsPerCoordinate 8 /BitsPerComponent 8 /VerticesPerRow " +
                          std::to_string(perRow) + " /Decode [0 255 0 255 0 255]",
                      writer.Bytes());
}

TEST_F(MeshTest, LatticeRowsMakeTwoTrianglesPerColumn) {
    struct Case {
        int perRow;
        int vertices;
        size_t triangles;
    };
    // Triangles number 2 * (rows - 1) * (perRow - 1): 9 vertices in rows of 3 give 2 * 2 * 2 = 8.
    // With 11 the last two make no full row and add nothing. A single row has no partner, and rows
    // shorter than 2 have no column to fill, so these cases load as empty meshes without an error.
    for (const Case& c : {Case{3, 6, 4}, Case{3, 9, 8}, Case{3, 11, 8}, Case{2, 2, 0},
                          Case{1, 5, 0}, Case{0, 5, 0}}) {
        ShadingFile file({{1, Lattice(c.perRow, c.vertices)}});
        auto mesh = As<ShadingLatticeGouraud>(file.GetShading(1));
        EXPECT_EQ(mesh->GetTriangles().size(), c.triangles) << c.perRow << " x " << c.vertices;
    }
    ShadingFile file({{1, Lattice(3, 6)}});
    auto mesh = As<ShadingLatticeGouraud>(file.GetShading(1));
    // V(0,0), V(0,1), V(1,0) and V(0,1), V(1,1), V(1,0).
    const auto& first = mesh->GetTriangles()[0].vertices;
    const auto& second = mesh->GetTriangles()[1].vertices;
    // With three per row, V(0,1) is index 1, V(1,0) is index 3 and V(1,1) is index 4, hence the
    // values 10, 30 and 40.
    EXPECT_EQ(first[2].values[0], 30.0f);
    EXPECT_EQ(second[0].values[0], 10.0f);
    EXPECT_EQ(second[1].values[0], 40.0f);
}

// One broken mesh. The name ends up in the test's name, so it must be unique and made of letters,
// digits or underscores; the body is the text of object 1.
struct MeshErrorCase {
    const char* name;
    std::string body;
    const char* message;
};

class MeshErrorTest : public MeshTest, public ::testing::WithParamInterface<MeshErrorCase> {};

TEST_P(MeshErrorTest, ThrowsTheShadingLoadError) {
    ShadingFile file({{1, GetParam().body}});
    ExpectShadingError(file, GetParam().message);
}

// Three complete flag 0 vertices of 4 bytes each, so data running out is not what makes the cases
// that use it fail.
std::string OneTriangle() {
    BitWriter writer;
    for (int i = 0; i < 3; ++i)
        writer.Put(0, 8).Put(i, 8).Put(i, 8).Put(0, 8);
    return writer.Bytes();
}

// The bodies are built when the tests are registered, before a fixture exists, so building them
// must not need a started engine. The real width 8.0 counts as an error because an integer object
// is demanded. The two cases that continue a first triangle or patch put a nonzero flag where no
// predecessor exists, which throws, unlike a flag out of range, which just ends reading. The
// string with \x00 bytes needs its explicit length, or it would end at the first of them.
INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshErrorTest,
    ::testing::Values(
        MeshErrorCase{"NoFlagWidth",
                      StreamBody("/ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/Decode [0 1 0 1 0 1]",
                                 OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"RealWidth",
                      StreamBody("/ShadingType 4 /BitsPerCoordinate 8.0 /BitsPerComponent 8 "
                                 "/BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                                 OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"WidthZero",
                      StreamBody("/ShadingType 4 /BitsPerCoordinate 0 /BitsPerComponent 8 "
                                 "/BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                                 OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"WidthThirtyThree",
                      StreamBody("/ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 33 "
                                 "/BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                                 OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"LatticeWithoutVerticesPerRow",
                      StreamBody("/ShadingType 5 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/Decode [0 1 0 1 0 1]",
                                 OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"DecodeTooShort",
                      StreamBody("/ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/BitsPerFlag 8 /Decode [0 1 0 1]",
                                 OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"ContinuingTheFirstTriangle",
                      StreamBody("/ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                                 std::string("\x01\x00\x00\x00", 4) + OneTriangle()),
                      "Error while loading shading"},
        MeshErrorCase{"PatchWithoutFlagWidth",
                      StreamBody("/ShadingType 6 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/Decode [0 1 0 1 0 1]",
                                 std::string(30, '\0')),
                      "Error while loading shading"},
        MeshErrorCase{"ContinuingTheFirstPatch",
                      StreamBody("/ShadingType 7 /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                 "/BitsPerFlag 8 /Decode [0 1 0 1 0 1]",
                                 std::string(1, '\x02') + std::string(40, '\0')),
                      "Error while loading shading"}),
    [](const auto& info) { return info.param.name; });

TEST_F(MeshTest, MeshesOfDictionariesAreNotLoaded) {
    // The repository hands meshes over only as streams; given a dictionary they refuse.
    ShadingFile file({{1, "<< /ShadingType 4 /BitsPerCoordinate 8 /BitsPerComponent 8 >>"}});
    EXPECT_EQ(file.GetShading(1), nullptr);
    // Refers to object 1, generation 0. Calling Load with it goes around the repository, which has
    // just answered null, and reaches the check of the shading itself.
    PDFObjectReference reference(1, 0);
    struct Case {
        std::shared_ptr<Shading> shading;
        const char* message;
    };
    for (const Case& c :
         {Case{std::make_shared<ShadingFreeGouraud>(), "Error while loading shading FreeGouraud"},
          Case{std::make_shared<ShadingLatticeGouraud>(),
               "Error while loading shading ShadingLatticeGouraud"}}) {
        try {
            c.shading->Load(&reference, &file.GetRepository());
            ADD_FAILURE() << "no error";
        } catch (const CObjects_Exception& error) {
            EXPECT_EQ(error.GetCode(), 21);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos);
        }
    }
    // Patch meshes load nothing and draw nothing.
    auto tensor = std::make_shared<ShadingTensorPatch>();
    tensor->Load(&reference, &file.GetRepository());
    EXPECT_TRUE(tensor->GetPatches().empty());
}

TEST_F(MeshTest, TriangleBlendsItsVertexColours) {
    BitWriter writer;
    Vertex16(writer, 0, 0, 0, 255, 0, 0);
    Vertex16(writer, 0, 100, 0, 0, 255, 0);
    Vertex16(writer, 0, 0, 100, 0, 0, 255);
    // A triangle that is a single horizontal line draws nothing.
    Vertex16(writer, 0, 10, 90, 0, 0, 0);
    // These three vertices share y = 90, so the triangle has no area. They are black, so a stray
    // line would stand out against the white canvas.
    Vertex16(writer, 0, 20, 90, 0, 0, 0);
    Vertex16(writer, 0, 90, 90, 0, 0, 0);
    ShadingFile file({{1, FreeForm(writer.Bytes())}});
    Canvas canvas(100, 100);
    DrawContext context = canvas.Context();
    const std::atomic<bool> stop(false);
    file.GetShading(1)->Draw(&context, 0.01f, stop);
    // Allows 8 levels of difference, since a pixel may be sampled a little away from the given
    // point and the blend is drawn in steps.
    auto expect = [&](float x, float y, int r, int g, int b) {
        const uint32_t pixel = canvas.At(x, y);
        EXPECT_NEAR(Testing::Red(pixel), r, 8) << x << " " << y;
        EXPECT_NEAR(Testing::Green(pixel), g, 8) << x << " " << y;
        EXPECT_NEAR(Testing::Blue(pixel), b, 8) << x << " " << y;
    };
    expect(2, 2, 250, 3, 3);
    expect(96, 2, 8, 245, 2);
    expect(2, 96, 8, 2, 245);
    // The weights at (25, 50) are 0.25 for red, 0.25 for green and 0.5 for blue, which gives 64,
    // 64 and 128.
    expect(25, 50, 64, 64, 128);
    expect(80, 80, 255, 255, 255);  // outside the triangle
    // On the row of the flat triangle but outside the first one, as 50 + 90.5 is above 100, so
    // only the flat one could colour it.
    expect(50, 90.5f, 255, 255, 255);
}

TEST_F(MeshTest, EmptyBBoxOrStopFlagDrawsNothing) {
    BitWriter writer;
    Vertex16(writer, 0, 0, 0, 255, 0, 0);
    Vertex16(writer, 0, 100, 0, 0, 255, 0);
    Vertex16(writer, 0, 0, 100, 0, 0, 255);
    ShadingFile file(
        {{1, FreeForm(writer.Bytes(), "/BBox [0 0 0 50]")}, {2, FreeForm(writer.Bytes())}});
    // Object 1 has a box of zero width and runs with the stop flag clear; object 2 has no box and
    // runs with the flag set. Each cause is thus tested alone, and neither may reach the surface
    // with a single call.
    for (uint32_t number : {1u, 2u}) {
        Canvas canvas(100, 100);
        DrawContext context = canvas.Context();
        const std::atomic<bool> stop(number == 2);
        file.GetShading(number)->Draw(&context, 0.01f, stop);
        EXPECT_EQ(canvas.Surface().calls, 0) << number;
    }
}

// Twelve points on the sides of a square of the size, from P0 = (0, 0) up the left side.
void CoonsSquare(BitWriter& writer, int flag, int size) {
    // The inner points sit at the thirds of each side, which makes the sides straight and evenly
    // spaced curves. The integer division keeps that exact only for sizes divisible by 3, and a
    // size must fit the 8-bit fields, so 255 is the largest. The corners P0, P3, P6 and P9 are
    // points 0, 3, 6 and 9. The caller adds the colours afterwards.
    const int s = size;
    const int points[12][2] = {{0, 0},     {0, s / 3},     {0, 2 * s / 3}, {0, s},
                               {s / 3, s}, {2 * s / 3, s}, {s, s},         {s, 2 * s / 3},
                               {s, s / 3}, {s, 0},         {2 * s / 3, 0}, {s / 3, 0}};
    writer.Put(flag, 8);
    for (const auto& p : points)
        writer.Put(p[0], 8).Put(p[1], 8);
}

std::string Patches(int type, const std::string& data, const std::string& extra = "") {
    return StreamBody("/ShadingType " + std::to_string(type) +
                          " /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                          "/BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1] " +
                          extra,
                      data);
}

// Three bytes per colour. A patch with flag 0 needs four colours, a continuing one only two, as it
// inherits the other two with the shared side.
void Colors(BitWriter& writer, std::initializer_list<std::array<int, 3>> colors) {
    for (const auto& c : colors)
        writer.Put(c[0], 8).Put(c[1], 8).Put(c[2], 8);
}

TEST_F(MeshTest, CoonsPatchSurfaceAndCornerColours) {
    BitWriter writer;
    CoonsSquare(writer, 0, 90);
    Colors(writer, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    ShadingFile file({{1, Patches(6, writer.Bytes())}});
    auto mesh = As<ShadingCoonsPatch>(file.GetShading(1));
    ASSERT_EQ(mesh->GetPatchCount(), 1u);
    const Math::Point p6 = mesh->GetPoint(1, 1, 0);
    EXPECT_NEAR(p6.x, 90.0f, 1e-4);
    EXPECT_NEAR(p6.y, 90.0f, 1e-4);
    // On a square with even sides the surface is a plain scaling: u = 0.5 gives x = 45 and v =
    // 0.25 gives y = 22.5.
    const Math::Point middle = mesh->GetPoint(0.5f, 0.25f, 0);
    EXPECT_NEAR(middle.x, 45.0f, 1e-3);
    EXPECT_NEAR(middle.y, 22.5f, 1e-3);

    Canvas canvas(100, 100);
    DrawContext context = canvas.Context();
    const std::atomic<bool> stop(false);
    mesh->Draw(&context, 0.01f, stop);
    auto near = [](uint32_t pixel, int r, int g, int b) {
        return std::abs(Testing::Red(pixel) - r) < 16 && std::abs(Testing::Green(pixel) - g) < 16 &&
               std::abs(Testing::Blue(pixel) - b) < 16;
    };
    EXPECT_TRUE(near(canvas.At(1, 1), 255, 0, 0));    // c0 at P0
    EXPECT_TRUE(near(canvas.At(1, 89), 0, 255, 0));   // c1 at P3
    EXPECT_TRUE(near(canvas.At(89, 89), 0, 0, 255));  // c2 at P6
    EXPECT_TRUE(near(canvas.At(89, 1), 255, 255, 255));
    // The middle averages red, green, blue and white; each channel is 255 in two of the four
    // corners, so each comes to about 128.
    EXPECT_TRUE(near(canvas.At(45, 45), 128, 128, 128));
    EXPECT_TRUE(near(canvas.At(95, 95), 255, 255, 255));  // outside
    // The whole patch must reach the surface in one call, not one call per piece.
    EXPECT_EQ(canvas.Surface().calls, 1);
}

TEST_F(MeshTest, ContinuingCoonsPatchesShareASide) {
    BitWriter writer;
    CoonsSquare(writer, 0, 60);
    Colors(writer, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    // Flag 2: the side P6 to P9 with c2 and c3; eight new points and two colours.
    writer.Put(2, 8);
    const int points[8][2] = {{80, 50}, {90, 30}, {100, 0}, {90, 0},
                              {80, 0},  {70, 0},  {65, 40}, {62, 50}};
    for (const auto& p : points)
        writer.Put(p[0], 8).Put(p[1], 8);
    Colors(writer, {{10, 20, 30}, {40, 50, 60}});
    // A flag of 4 ends reading.
    BitWriter ended = writer;
    CoonsSquare(ended, 4, 30);
    ShadingFile file({{1, Patches(6, ended.Bytes())}});
    auto mesh = As<ShadingCoonsPatch>(file.GetShading(1));
    ASSERT_EQ(mesh->GetPatchCount(), 2u);
    const PatchData& second = mesh->GetPatches()[1];
    EXPECT_EQ(second.points[0].x, 60.0f);  // P6 of the first
    EXPECT_EQ(second.points[0].y, 60.0f);
    EXPECT_EQ(second.points[3].x, 60.0f);  // P9 of the first
    EXPECT_EQ(second.points[3].y, 0.0f);
    EXPECT_EQ(second.points[4].x, 80.0f);
    // The inherited colours take places 0 and 1 and the two read ones places 2 and 3, so colors[3]
    // is (40, 50, 60) scaled by 255.
    EXPECT_EQ(second.colors[0], mesh->GetPatches()[0].colors[2]);
    EXPECT_EQ(second.colors[1], mesh->GetPatches()[0].colors[3]);
    EXPECT_NEAR(second.colors[3][2], 60.0f / 255.0f, 1e-6);

    // Data ending inside the second patch drops it.
    std::string cut = writer.Bytes();
    // The last colour keeps only its red byte, so the patch is incomplete and just the first one
    // remains.
    cut.resize(cut.size() - 2);
    ShadingFile truncated({{1, Patches(6, cut)}});
    EXPECT_EQ(As<ShadingCoonsPatch>(truncated.GetShading(1))->GetPatchCount(), 1u);
}

TEST_F(MeshTest, TensorPatchContinuesWithTwelvePointsAndEndsOnAByte) {
    BitWriter eight;
    eight.Put(0, 8);
    // Point i is (i, 2i), so a coordinate tells which point of the stream it came from.
    for (int i = 0; i < 16; ++i)
        eight.Put(i, 8).Put(i * 2, 8);
    Colors(eight, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    // Flag 1 continues at the side P3 to P6 with the colours c1 and c2. Four of the sixteen points
    // are inherited, so twelve follow, numbered from x = 100 and stored at places 4 to 15.
    eight.Put(1, 8);
    for (int i = 0; i < 12; ++i)
        eight.Put(100 + i, 8).Put(i, 8);
    Colors(eight, {{1, 2, 3}, {4, 5, 6}});
    const size_t secondEnd = eight.Bytes().size();
    // A flag and one coordinate are enough to start a third patch but not to finish it, so the
    // count must stay at 2.
    eight.Put(0, 8).Put(7, 8);  // a patch cut short
    ShadingFile tensor({{1, Patches(7, eight.Bytes())}});
    auto mesh = As<ShadingTensorPatch>(tensor.GetShading(1));
    ASSERT_EQ(mesh->GetPatches().size(), 2u);
    EXPECT_EQ(secondEnd, 1 + 32 + 12 + 1 + 24 + 6u);
    const PatchData& second = mesh->GetPatches()[1];
    ASSERT_EQ(second.points.size(), 16u);
    EXPECT_EQ(second.points[0].x, 3.0f);  // P3 of the first
    EXPECT_EQ(second.points[3].x, 6.0f);  // P6 of the first
    EXPECT_EQ(second.points[4].x, 100.0f);
    EXPECT_EQ(second.points[15].x, 111.0f);
    EXPECT_EQ(second.colors[0], mesh->GetPatches()[0].colors[1]);
    EXPECT_NEAR(second.colors[3][2], 6.0f / 255.0f, 1e-6);
    // Grid position (0, 0) of the tensor surface is stream point 3.
    const Math::Point corner = mesh->GetPoint(0, 0, 0);
    EXPECT_EQ(corner.x, 3.0f);
    EXPECT_EQ(corner.y, 6.0f);
}

TEST_F(MeshTest, TensorMeshWithOneFunctionTakesEveryComponentFromIt) {
    BitWriter writer;
    writer.Put(0, 8);
    // The first twelve points go round the square as in CoonsSquare; the last four are the inner
    // points, in the order next to P0, P3, P6 and P9. All lie on an even grid of 30, so the colour
    // parameter grows evenly with x.
    const int points[16][2] = {{0, 0},   {0, 30},  {0, 60},  {0, 90}, {30, 90}, {60, 90},
                               {90, 90}, {90, 60}, {90, 30}, {90, 0}, {60, 0},  {30, 0},
                               {30, 30}, {30, 60}, {60, 60}, {60, 30}};
    for (const auto& p : points)
        writer.Put(p[0], 8).Put(p[1], 8);
    // With a function, each corner holds one parameter instead of three components, which is why
    // Decode has a single pair after the coordinates. The function is linear from red to blue, so
    // x = 45 of 90 gives t = 0.5 and about 128 in both channels.
    for (int t : {0, 0, 255, 255})
        writer.Put(t, 8);
    ShadingFile file({{1, StreamBody("/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                                     "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1] "
                                     "/Function 2 0 R",
                                     writer.Bytes())},
                      {2, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"}});
    Canvas canvas(100, 100);
    DrawContext context = canvas.Context();
    const std::atomic<bool> stop(false);
    file.GetShading(1)->Draw(&context, 0.01f, stop);
    // t runs from 0 on the side P0-P3 to 1 on the side P6-P9.
    EXPECT_NEAR(Testing::Red(canvas.At(2, 45)), 250, 12);
    EXPECT_NEAR(Testing::Blue(canvas.At(88, 45)), 250, 12);
    EXPECT_NEAR(Testing::Red(canvas.At(45, 45)), 128, 12);
    EXPECT_NEAR(Testing::Blue(canvas.At(45, 45)), 128, 12);
}

// Work follows the pixels that can be seen, however large the mesh or its coordinates.
TEST_F(MeshTest, HugeAndPiledUpMeshesDrawInBoundedWork) {
    BitWriter huge;
    Vertex16(huge, 0, 0, 0, 255, 0, 0);
    Vertex16(huge, 0, 65535, 0, 0, 255, 0);
    Vertex16(huge, 0, 65535, 65535, 0, 0, 255);
    BitWriter piled;
    // Every one of these triangles covers the whole 50 by 50 canvas, so none can be skipped as out
    // of sight. The limit of 640000 calls leaves 640 for each, fewer than the 2500 pixels of the
    // canvas.
    for (int i = 0; i < 1000; ++i) {
        Vertex16(piled, 0, 0, 0, i % 256, 0, 0);
        Vertex16(piled, 0, 200, 0, 0, 255, 0);
        Vertex16(piled, 0, 0, 200, 0, 0, 255);
    }
    BitWriter patch;
    CoonsSquare(patch, 0, 255);
    Colors(patch, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    // Maps the smallest field value to -1e9 and the largest to 1e9, so the canvas is a tiny spot
    // in the mesh, and work that followed the size of the mesh would not end in reasonable time.
    const std::string wide = "/Decode [-1000000000 1000000000 -1000000000 1000000000 0 1 0 1 0 1]";
    struct Case {
        std::string body;
        long maxCalls;
    };
    const Case cases[] = {{StreamBody("/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 "
                                      "/BitsPerComponent 8 /BitsPerFlag 8 " +
                                          wide,
                                      huge.Bytes()),
                           100 * 100},
                          {FreeForm(piled.Bytes()), 64 * 100 * 100},
                          {StreamBody("/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                                      "/BitsPerComponent 8 /BitsPerFlag 8 " +
                                          wide,
                                      patch.Bytes()),
                           1}};
    for (const Case& c : cases) {
        ShadingFile file({{1, c.body}});
        Canvas canvas(50, 50);
        DrawContext context = canvas.Context();
        const std::atomic<bool> stop(false);
        file.GetShading(1)->Draw(&context, 0.01f, stop);
        // Rules out meeting the limit by drawing nothing at all.
        EXPECT_GT(canvas.Surface().calls, 0);
        EXPECT_LE(canvas.Surface().calls, c.maxCalls);
    }
}

}  // namespace
}  // namespace Core
