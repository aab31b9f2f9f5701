// ICC-based colours converted by us and by lcms2's transicc from the same profiles: the ones
// Ghostscript's pdfwrite embeds in the files it writes, and free profiles of the system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/test_home.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/color_space_icc_based.h"
#include "engine/render/colour/resource_name_table.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ObjectText;
using Testing::ScratchFolder;

// Compares our ICC conversions and saved colour spaces with what outside tools make of the same
// data. gtest builds a new fixture object for each test, so each one starts with its own scratch
// folder and its own engine.
class ColourInterop : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no conversion runs without a
    // started engine.
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // The profiles of the ICCBased spaces in a PDF that Ghostscript's pdfwrite made from device
    // colours, by component count.
    std::map<int, std::string> GhostscriptProfiles() {
        // One RGB and one CMYK rectangle, so that pdfwrite has a reason to embed both a 3- and a
        // 4-component profile. No grey is painted, and the test asks for none.
        const auto ps = scratch_.Write("colours.ps",
                                       "%!PS\n/DeviceRGB setcolorspace 0.8 0.2 0.1 setcolor 100 "
                                       "100 200 200 rectfill\n/DeviceCMYK setcolorspace 0.1 0.6 "
                                       "0.3 0.05 setcolor 300 300 100 100 rectfill\nshowpage\n");
        const auto pdf = scratch_ / "colours.pdf";
        // The conversion strategy is what turns the device colours into ICC-based ones; left as
        // device colours they would bring no profile to extract.
        const auto made =
            RunTool(scratch_, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sColorConversionStrategy=UseDeviceIndependentColor",
                               "-sOutputFile=" + pdf.string(), ps.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        std::map<int, std::string> profiles;
        // qpdf prints one line for each object, beginning with its number and generation, such as
        // "7/0: ...".
        std::istringstream xref(RunTool(scratch_, {"qpdf", "--show-xref", pdf.string()}).out);
        std::string line;
        while (std::getline(xref, line)) {
            // The text before the slash is the object number: "7/0: ..." gives "7", which goes
            // back to qpdf to show that object.
            const std::string number = line.substr(0, line.find('/'));
            const auto shown =
                RunTool(scratch_, {"qpdf", "--show-object=" + number, pdf.string()}).out;
            if (shown.find("Object is stream") == std::string::npos)
                continue;
            // The space after the number ends it, so "/N 1 " does not match "/N 12 ". When several
            // profiles have the same component count, the last one listed is kept.
            for (int n : {1, 3, 4})
                if (shown.find("/N " + std::to_string(n) + " ") != std::string::npos)
                    profiles[n] = RunTool(scratch_, {"qpdf", "--show-object=" + number,
                                                     "--filtered-stream-data", pdf.string()})
                                      .out;
        }
        return profiles;
    }

    // Every combination of the levels in `components` channels.
    static std::vector<uint8_t> Grid(int components, const std::vector<uint8_t>& levels) {
        // Pixels are interleaved, `components` bytes each. The result has levels to the power of
        // components pixels: 5 levels in 3 channels make 125 pixels, in 4 channels 625.
        std::vector<uint8_t> pixels;
        size_t total = 1;
        for (int i = 0; i < components; ++i)
            total *= levels.size();
        for (size_t index = 0; index < total; ++index) {
            // The index is read as a number in base levels.size(), the first channel being the
            // lowest digit. With the levels 0, 51, 128, 204, 255 and three channels, index 7 is 2
            // + 1 * 5, so the digits 2, 1, 0 give the pixel 128, 51, 0.
            size_t rest = index;
            for (int i = 0; i < components; ++i) {
                pixels.push_back(levels[rest % levels.size()]);
                rest /= levels.size();
            }
        }
        return pixels;
    }

    // Converts the pixels through an ICCBased space of the profile and through transicc, and
    // answers the largest difference of a channel.
    int LargestDifference(const std::string& profile, int components,
                          const std::vector<uint8_t>& pixels) {
        Testing::TestResourceContext context;
        auto stream = std::make_unique<PDFObjectStream>(profile);
        stream->SetObject("N", PDFObjectInt(components));
        // The number 5 is free to choose, but must be the one the reference in the array below
        // names, since the space finds its profile through it.
        context.file.Put(5, std::move(stream));
        PDFObjectArray array;
        array.Add(PDFObjectName("ICCBased"));
        array.Add(PDFObjectReference(5, 0));
        auto space = context.GetColorSpace(&array);
        EXPECT_NE(space, nullptr);
        EXPECT_TRUE(space->GetProfile()->HasHandle());
        const auto count = static_cast<int32_t>(pixels.size() / components);
        // The output has three bytes a pixel whatever the profile's component count, so a grey or
        // CMYK grid changes size here.
        std::vector<uint8_t> ours(static_cast<size_t>(count) * 3);
        space->ToRGBPixels(pixels.data(), count, 1, ours.data());

        // transicc reads RGB and grey as 0 to 255 and CMYK in per cent.
        std::string input;
        for (size_t i = 0; i < pixels.size(); ++i) {
            char value[32];
            // A CMYK byte of 64 is written as 25.098039, with enough decimals that the percentage
            // does not add a rounding error of its own. An RGB or grey byte of 51 is written as
            // plain 51.
            std::snprintf(value, sizeof value, components == 4 ? "%.6f" : "%.0f",
                          components == 4 ? pixels[i] * 100.0 / 255.0 : pixels[i] * 1.0);
            input += value;
            // A line break follows the last channel of a pixel and a space the others, so each
            // line holds one colour. With three components the break comes after i = 2, 5, 8 and
            // so on.
            input += (i + 1) % components == 0 ? '\n' : ' ';
        }
        const auto profileFile = scratch_.Write("in.icc", profile);
        const auto inputFile = scratch_.Write("in.txt", input);
        // The destination is the engine's own default RGB profile. Both sides must aim at the same
        // one, or the difference would measure the profiles and not the conversion.
        const auto srgb = PDFCore::GetColorDirectory() / kDefaultRgbProfileName;
        // -n leaves out the labels, so the output is bare numbers that can be read in sequence.
        // -t1 asks for the relative colorimetric intent, and -s keeps the results within bounds.
        const auto theirs = RunTool(
            scratch_,
            {"transicc", "-n", "-s", "-t1", "-i" + profileFile.string(), "-o" + srgb.string()},
            inputFile);
        EXPECT_EQ(theirs.exitCode, 0) << theirs.err;
        std::istringstream values(theirs.out);
        int largest = 0;
        for (int i = 0; i < count * 3; ++i) {
            double value = 0;
            // Too few values is a failure in itself, and 255 is returned so that the caller's
            // limit is exceeded as well.
            if (!(values >> value)) {
                ADD_FAILURE() << "transicc gave " << i << " values";
                return 255;
            }
            // transicc answers with decimals while ours are bytes, so its value is limited to the
            // byte range and rounded first: 127.6 is compared as 128.
            const int expected = static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
            largest = std::max(largest, std::abs(expected - ours[static_cast<size_t>(i)]));
        }
        return largest;
    }

    // Declared before the engine, so it is destroyed after it: the folder still exists while the
    // engine shuts down.
    ScratchFolder scratch_;
    Testing::StartedEngine engine_;
};

TEST_F(ColourInterop, GhostscriptEmbeddedProfilesConvertAsTransiccConverts) {
    const std::map<int, std::string> profiles = GhostscriptProfiles();
    // These must be fatal checks, because at() below throws for a component count that is not in
    // the map.
    ASSERT_EQ(profiles.count(3), 1u);
    ASSERT_EQ(profiles.count(4), 1u);
    // Our transforms use the colour engine's 8-bit tables, transicc its floating-point
    // pipeline: they agree to a level or two.
    EXPECT_LE(LargestDifference(profiles.at(3), 3, Grid(3, {0, 51, 128, 204, 255})), 2);
    // The limit applies to the worst single channel over all 625 CMYK colours, not to an average.
    EXPECT_LE(LargestDifference(profiles.at(4), 4, Grid(4, {0, 64, 128, 191, 255})), 2);
}

TEST_F(ColourInterop, FreeProfilesConvertAsTransiccConverts) {
    struct Case {
        const char* file;
        int components;
    };
    for (const Case& c :
         {Case{"/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", 3},
          Case{"/usr/share/color/icc/sRGB.icc", 3}, Case{"/usr/share/color/icc/Gray.icc", 1}}) {
        SCOPED_TRACE(c.file);
        const std::string profile = ScratchFolder::Read(c.file);
        // An empty profile ends the test here as a failure, so a profile that is not installed
        // cannot pass unnoticed.
        ASSERT_FALSE(profile.empty());
        // The grid must have as many channels as the profile has components: 7 grey levels for the
        // one, 6 * 6 * 6 = 216 colours for the others.
        const auto grid = c.components == 1 ? Grid(1, {0, 17, 64, 100, 128, 200, 255})
                                            : Grid(3, {0, 30, 90, 128, 180, 255});
        EXPECT_LE(LargestDifference(profile, c.components, grid), 2);
    }
}

// Names colour spaces "Cs0", "Cs1", ... and keeps what each stands for in the Resources.
class SpaceNames final : public ResourceNameTable {
public:
    explicit SpaceNames(Testing::TestResourceContext& context) : context_(context) {}
    // Spaces are told apart by object identity and not by content, so the same shared object gets
    // its first name again, while two equal but separate objects get two names.
    std::string AddResource(const std::shared_ptr<Resource>& resource) override {
        for (const auto& [space, name] : names_)
            if (space == resource)
                return name;
        // Numbered by the count before the new entry goes in, so the first is "Cs0". Names stay
        // unique because no entry is ever removed.
        const std::string name = "Cs" + std::to_string(names_.size());
        names_.emplace_back(resource, name);
        auto saved = resource->Save(&context_);
        entries_ += " /" + name + " " + Text(*saved);
        return name;
    }
    // Complete only when the last colour has been written, since AddResource extends it with each
    // new name. The text fits between the << and >> of a /ColorSpace dictionary.
    const std::string& Entries() const { return entries_; }

    static std::string Text(PDFObject& object) {
        CMemory_Output_Buffer out;
        object.Save(out);
        return out.GetString();
    }

private:
    // Only a reference, so the context must outlive this table.
    Testing::TestResourceContext& context_;
    // Held, as the page resources hold what they name.
    std::vector<std::pair<std::shared_ptr<Resource>, std::string>> names_;
    std::string entries_;
};

// The RGB bytes of a pixel of a binary PPM image.
std::vector<uint8_t> PpmPixel(const std::string& ppm, int x, int y) {
    // A binary PPM has a text header of magic, width, height and maximum, followed by raw RGB rows
    // from the top down.
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic;
    // Header lines that start with # are comments, which would otherwise stop the numbers from
    // being read.
    while (in >> std::ws && in.peek() == '#')
        in.ignore(1 << 20, '\n');
    in >> width >> height >> maximum;
    // Exactly one whitespace byte ends the header. Skipping more could swallow pixel bytes that
    // happen to look like whitespace.
    in.get();
    // After a 14-byte header of an image 180 pixels wide, pixel (10, 10) starts at 14 + (10 * 180
    // + 10) * 3 = 5444.
    const size_t at = static_cast<size_t>(in.tellg()) + (static_cast<size_t>(y) * width + x) * 3;
    // Another format or a pixel past the end gives an empty vector, which the caller has to check
    // before it indexes.
    if (magic != "P6" || at + 3 > ppm.size())
        return {};
    return {static_cast<uint8_t>(ppm[at]), static_cast<uint8_t>(ppm[at + 1]),
            static_cast<uint8_t>(ppm[at + 2])};
}

// Colours in the spaces we load and save, written as colour operators into a page that qpdf
// checks and Ghostscript paints: each square comes out in the colour we convert it to.
TEST_F(ColourInterop, OurSpacesAndColourOperatorsPaintInGhostscript) {
    Testing::TestResourceContext context;
    // Objects the spaces refer to; the profile stream is written to the file as it is.
    const std::string profile =
        ScratchFolder::Read("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    {
        auto stream = std::make_unique<PDFObjectStream>(profile);
        stream->SetObject("N", PDFObjectInt(3));
        context.file.Put(100, std::move(stream));
    }
    // With exponent 1 the tint runs linearly from C0 to C1, so the 0.8 painted below stands for
    // CMYK 0, 0.4, 0.8, 0.
    context.file.Put(101,
                     "[/Separation /Orange /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 "
                     "0 0] /C1 [0 0.5 1 0] /N 1 >>]");
    context.file.Put(102, "[/DeviceN [/A /B] /DeviceRGB 103 0 R]");
    // Leaves both inputs on the stack and adds their mean as the third output: 0.6 and 0.2 give
    // RGB 0.6, 0.2, 0.4. The context and the written file share this text, so both engines run the
    // same function.
    const char* calculator = "{ 2 copy add 2 div }";
    context.file.Put(103, "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >> stream(" +
                              std::string(calculator) + ")");
    struct Square {
        const char* space;
        std::vector<float> components;
    };
    // Each square needs as many components as its space takes. The objects 100 to 102 named here
    // must already be in the context when the spaces are loaded.
    const Square squares[] = {
        {"[/CalRGB << /WhitePoint [0.9505 1 1.089] /Gamma [2.2 2.2 2.2] /Matrix [0.4124 0.2126 "
         "0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505] >>]",
         {0.8f, 0.3f, 0.1f}},
        {"[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]", {0.6f}},
        {"[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-128 127 -128 127] >>]", {60, 40, -30}},
        {"[/Indexed /DeviceRGB 2 <FF000000FF003366CC>]", {2}},
        {"[/ICCBased 100 0 R]", {0.2f, 0.7f, 0.4f}},
        {"101 0 R", {0.8f}},
        {"102 0 R", {0.6f, 0.2f}},
        {"/DeviceCMYK", {0.1f, 0.6f, 0.3f, 0.05f}},
        {"/DeviceRGB", {0.25f, 0.5f, 0.75f}},
    };
    SpaceNames names(context);
    CMemory_Output_Buffer content;
    std::vector<uint32_t> expected;
    // Keeps the parsed objects to the end of the test, because `names` can hold the spaces made
    // from them that long.
    std::vector<std::unique_ptr<PDFObject>> objects;
    for (size_t i = 0; i < std::size(squares); ++i) {
        objects.push_back(ObjectText::Parse(squares[i].space));
        std::shared_ptr<ColorSpace> space = context.GetColorSpace(objects.back().get());
        ASSERT_NE(space, nullptr) << squares[i].space;
        // Spaces of indirect objects come back as their references.
        space->SetReference(objects.back().get());
        const Color color(space, squares[i].components);
        expected.push_back(color.ToRGB(1));
        // The colour has to be set before the rectangle is filled, as f paints with the colour
        // current at that moment. This call is also what gives the space its name in `names`.
        color.WriteOperators(content, true, names);
        // The squares stand side by side, 20 units wide: number 3 covers x from 60 to 80.
        content.WriteString(std::to_string(i * 20) + " 0 20 20 re f\n");
    }

    // The file: what the saved spaces became, the objects they refer to, one page.
    Testing::PdfBuilder pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // Nine squares of 20 units make a page of 180 by 20. The entries can be taken only now, after
    // the loop above has named every space.
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                      std::to_string(20 * std::size(squares)) +
                      " 20] /Resources << /ColorSpace <<" + names.Entries() +
                      " >> >> /Contents 4 0 R >>");
    pdf.Object(4, Testing::PdfBuilder::Stream("", content.GetString()));
    // Keeps the number 100, which the saved ICCBased space refers to.
    pdf.Object(100, Testing::PdfBuilder::Stream("/N 3", profile));
    for (uint32_t number : {101u, 102u})
        pdf.Object(number, SpaceNames::Text(*context.file.Get(number)));
    // Written apart from 101 and 102 because a calculator function has to be a stream holding its
    // program.
    pdf.Object(103, Testing::PdfBuilder::Stream(
                        "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", calculator));
    for (uint32_t number : context.added)
        pdf.Object(number, SpaceNames::Text(*context.file.Get(number)));
    // /Size is the highest object number plus one, so it is worked out only after the last object
    // is in: with 103 as the highest it would be 104.
    const std::string size = std::to_string(pdf.Objects().rbegin()->first + 1);
    const int64_t xref = pdf.Xref(pdf.Objects(), "/Size " + size + " /Root 1 0 R", true);
    const auto file = scratch_.Write("ours.pdf", pdf.Finish(xref));

    const auto check = RunTool(scratch_, {"qpdf", "--check", file.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const auto ppm = scratch_ / "ours.ppm";
    // At 72 dots per inch one unit of the page is one pixel, so the image is 180 by 20 and the
    // squares keep their coordinates.
    const auto painted =
        RunTool(scratch_, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw", "-r72",
                           "-sOutputFile=" + ppm.string(), file.string()});
    ASSERT_EQ(painted.exitCode, 0) << painted.err;
    const std::string image = ScratchFolder::Read(ppm);
    for (size_t i = 0; i < std::size(squares); ++i) {
        SCOPED_TRACE(squares[i].space);
        // Samples the middle of the square, x = 50 for number 2, away from edges shared with a
        // neighbour.
        const std::vector<uint8_t> pixel = PpmPixel(image, static_cast<int>(i * 20 + 10), 10);
        ASSERT_EQ(pixel.size(), 3u);
        // Two colour engines with their own choices (Ghostscript samples tint transforms and
        // renders CMYK perceptually, we convert relative colorimetrically): near, not equal.
        EXPECT_NEAR(pixel[0], GetRed(expected[i]), 12);
        EXPECT_NEAR(pixel[1], GetGreen(expected[i]), 12);
        EXPECT_NEAR(pixel[2], GetBlue(expected[i]), 12);
    }
}

}  // namespace
}  // namespace Core
