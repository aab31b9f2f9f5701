// ICC-based colours converted by us and by lcms2's transicc from the same profiles: the ones
// Ghostscript's pdfwrite embeds in the files it writes, and free profiles of the system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/test_scratch_folder.h"
#include "colour/color_space_icc_based.h"
#include "colour/test_resource_context.h"
#include "engine/pdf_core.h"
#include "engine/test_home.h"
#include "tests/codecs/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;

class IccInterop : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    // The profiles of the ICCBased spaces in a PDF that Ghostscript's pdfwrite made from device
    // colours, by component count.
    std::map<int, std::string> GhostscriptProfiles() {
        const auto ps = scratch_.Write("colours.ps",
                                       "%!PS\n/DeviceRGB setcolorspace 0.8 0.2 0.1 setcolor 100 "
                                       "100 200 200 rectfill\n/DeviceCMYK setcolorspace 0.1 0.6 "
                                       "0.3 0.05 setcolor 300 300 100 100 rectfill\nshowpage\n");
        const auto pdf = scratch_ / "colours.pdf";
        const auto made =
            RunTool(scratch_, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                               "-sColorConversionStrategy=UseDeviceIndependentColor",
                               "-sOutputFile=" + pdf.string(), ps.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        std::map<int, std::string> profiles;
        std::istringstream xref(RunTool(scratch_, {"qpdf", "--show-xref", pdf.string()}).out);
        std::string line;
        while (std::getline(xref, line)) {
            const std::string number = line.substr(0, line.find('/'));
            const auto shown =
                RunTool(scratch_, {"qpdf", "--show-object=" + number, pdf.string()}).out;
            if (shown.find("Object is stream") == std::string::npos)
                continue;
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
        std::vector<uint8_t> pixels;
        size_t total = 1;
        for (int i = 0; i < components; ++i)
            total *= levels.size();
        for (size_t index = 0; index < total; ++index) {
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
        context.file.Put(5, std::move(stream));
        PDFObjectArray array;
        array.Add(PDFObjectName("ICCBased"));
        array.Add(PDFObjectReference(5, 0));
        auto space = context.GetColorSpace(&array);
        EXPECT_NE(space, nullptr);
        EXPECT_TRUE(space->GetProfile()->HasHandle());
        const auto count = static_cast<int32_t>(pixels.size() / components);
        std::vector<uint8_t> ours(static_cast<size_t>(count) * 3);
        space->ToRGBPixels(pixels.data(), count, 1, ours.data());

        // transicc reads RGB and grey as 0 to 255 and CMYK in per cent.
        std::string input;
        for (size_t i = 0; i < pixels.size(); ++i) {
            char value[32];
            std::snprintf(value, sizeof value, components == 4 ? "%.6f" : "%.0f",
                          components == 4 ? pixels[i] * 100.0 / 255.0 : pixels[i] * 1.0);
            input += value;
            input += (i + 1) % components == 0 ? '\n' : ' ';
        }
        const auto profileFile = scratch_.Write("in.icc", profile);
        const auto inputFile = scratch_.Write("in.txt", input);
        const auto srgb = PDFCore::GetColorDirectory() / kDefaultRgbProfileName;
        const auto theirs = RunTool(
            scratch_,
            {"transicc", "-n", "-s", "-t1", "-i" + profileFile.string(), "-o" + srgb.string()},
            inputFile);
        EXPECT_EQ(theirs.exitCode, 0) << theirs.err;
        std::istringstream values(theirs.out);
        int largest = 0;
        for (int i = 0; i < count * 3; ++i) {
            double value = 0;
            if (!(values >> value)) {
                ADD_FAILURE() << "transicc gave " << i << " values";
                return 255;
            }
            const int expected = static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
            largest = std::max(largest, std::abs(expected - ours[static_cast<size_t>(i)]));
        }
        return largest;
    }

    ScratchFolder scratch_;
    Testing::StartedEngine engine_;
};

TEST_F(IccInterop, GhostscriptEmbeddedProfilesConvertAsTransiccConverts) {
    const std::map<int, std::string> profiles = GhostscriptProfiles();
    ASSERT_EQ(profiles.count(3), 1u);
    ASSERT_EQ(profiles.count(4), 1u);
    // Our transforms use the colour engine's 8-bit tables, transicc its floating-point
    // pipeline: they agree to a level or two.
    EXPECT_LE(LargestDifference(profiles.at(3), 3, Grid(3, {0, 51, 128, 204, 255})), 2);
    EXPECT_LE(LargestDifference(profiles.at(4), 4, Grid(4, {0, 64, 128, 191, 255})), 2);
}

TEST_F(IccInterop, FreeProfilesConvertAsTransiccConverts) {
    struct Case {
        const char* file;
        int components;
    };
    for (const Case& c :
         {Case{"/usr/share/color/icc/compatibleWithAdobeRGB1998.icc", 3},
          Case{"/usr/share/color/icc/sRGB.icc", 3}, Case{"/usr/share/color/icc/Gray.icc", 1}}) {
        SCOPED_TRACE(c.file);
        const std::string profile = ScratchFolder::Read(c.file);
        ASSERT_FALSE(profile.empty());
        const auto grid = c.components == 1 ? Grid(1, {0, 17, 64, 100, 128, 200, 255})
                                            : Grid(3, {0, 30, 90, 128, 180, 255});
        EXPECT_LE(LargestDifference(profile, c.components, grid), 2);
    }
}

}  // namespace
}  // namespace Core
