// Image XObjects against real tools: ImageMagick makes the pictures and their JPEG and
// JPEG 2000 data, the test puts them into a PDF in every colour space and mask kind, Ghostscript
// rewrites that PDF with its Flate, DCT, LZW, RunLength and CCITT encoders, and every image of
// every file, loaded through the repository, must decode to the pixels `pdfimages` gives for
// it (byte-equal for lossless data, after /Decode). Images we write back must pass qpdf and
// give pdfimages the same pixels again.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/x_object_factory.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/image_conversion.h"
#include "engine/render/images/jbig2_test_data.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "engine/syntax/parser/save_context.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace Core {
namespace {

using CodecInterop::RunTool;
using Testing::ScratchFolder;

// The same size is written out as text in the ImageMagick arguments of SetUp and in the
// dictionaries of SourcePdf, so a change here has to be made there too. An odd width gives RGB
// rows of 291 bytes, which shows up row padding that a rounder width would hide.
constexpr int kWidth = 97;
// Below 64 on purpose of the write test, whose expectation that no JPEG appears depends on it.
constexpr int kHeight = 61;
// Bilevel images large enough that Ghostscript keeps them as XObjects.
constexpr int kMonoWidth = 300;
// A 300-pixel row takes (300 + 7) / 8 = 38 bytes, and the last byte carries 4 pixels and 4 bits of
// padding. These two numbers are also repeated as text in SetUp and SourcePdf.
constexpr int kMonoHeight = 200;

// A one-page PDF that shows every image: objects 4 onward are the image bodies (complete
// stream objects), then the content, then the extra objects.
std::string BuildPdf(const std::vector<std::string>& images,
                     const std::vector<std::string>& extras) {
    // The four bytes above 127 in the second line are the customary sign that the file holds
    // binary data.
    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // An object's number is its place in the order of calls: the offset is noted before the body
    // is appended, and the new count of offsets becomes the number. References in the bodies are
    // written as fixed numbers, so the calls below must stay in the order catalog, pages, page,
    // images, content, extras.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // Both strings are gathered before the first object is written, because the page needs the
    // resource names and the content stream needs its final length.
    std::string names;
    std::string content;
    for (size_t i = 0; i < images.size(); ++i) {
        names += "/Im" + std::to_string(i) + " " + std::to_string(i + 4) + " 0 R ";
        // Ten images to a row, each 50 points square with a step of 55. Image 12 lands at x = 12 %
        // 10 * 55 = 110 and y = 12 / 10 * 55 = 55. Drawing them matters, since Ghostscript carries
        // over what the page paints.
        content += "q 50 0 0 50 " + std::to_string(i % 10 * 55) + " " +
                   std::to_string(i / 10 * 55) + " cm /Im" + std::to_string(i) + " Do Q\n";
    }
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << /XObject << " +
           names + ">> >> /Contents " + std::to_string(images.size() + 4) + " 0 R >>");
    for (const std::string& image : images)
        object(image);
    // Takes number images.size() + 4, the one the page's /Contents already names.
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    for (const std::string& extra : extras)
        object(extra);
    // Taken before the table is appended, since startxref must give the offset of the word xref
    // itself.
    const size_t xref = pdf.size();
    // The count is one more than the number of objects because entry 0, the head of the free list,
    // is part of the table. The /Size in the trailer follows the same count.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space,
        // the letter n, then a space and a newline as the two-byte line end. Dropping the space
        // before the newline would shift the entries that follow.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// /Length counts the data alone; the newline before endstream stays outside it. The data must
// already be encoded in whatever /Filter the entries name.
std::string StreamObject(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// Grey samples that change along both axes.
std::string Ramp(int width, int height) {
    // Neighbours differ by 1 along a row and by 2 down a column, so a shifted or swapped row
    // changes the samples. Values wrap at 256: the last sample of a 300 by 200 image is 299 + 398
    // = 697, stored as 185.
    std::string samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples.push_back(static_cast<char>((x + 2 * y) & 0xFF));
    return samples;
}

// The entries must supply the size, the colour space or mask flag and any filter; nothing is
// derived from the data.
std::string Image(const std::string& entries, const std::string& data) {
    return StreamObject("/Type /XObject /Subtype /Image " + entries, data);
}

// An 8-bit PNG read as grey or RGB, without colour or gamma changes.
std::vector<uint8_t> ReadPng(const std::filesystem::path& path, int channels, int& width,
                             int& height) {
    // libpng's simplified interface requires the structure to be zeroed and its version set before
    // the first call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> bytes;
    // On failure the result is empty and width and height keep the caller's values. The empty
    // result then differs in size from the expected pixels, so MaxDifference fails the comparison
    // as well.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return bytes;
    }
    // Must be set between the two read calls: the first one fills in the file's own format, and
    // PNG_IMAGE_SIZE and the second one use the format requested here.
    image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    bytes.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which is the layout the comparisons index.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        ADD_FAILURE() << "cannot decode " << path;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return bytes;
}

// One row of `pdfimages -list`.
struct Listed {
    // Position among the listed images, counted from 0; it selects the file that pdfimages
    // exported for this row.
    int index = 0;
    std::string type;
    int width = 0;
    int height = 0;
    std::string color;
    int components = 0;
    int bits = 0;
    std::string encoding;
    uint32_t object = 0;  // 0 for an inline image
};

// Splits each line at white space and picks columns by position: type is column 2, the size is 3
// and 4, then colour, components, bits and encoding, with the object number in column 10.
std::vector<Listed> ParseList(const std::string& text) {
    std::vector<Listed> rows;
    std::istringstream lines(text);
    std::string line;
    int index = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        // Skips the column titles, the dashed rule and lines too short to hold an object number.
        // The test for an empty list comes first, so f[0] exists when it is read.
        if (f.size() < 11 || f[0] == "page" || f[0][0] == '-')
            continue;
        Listed row;
        // Advances for inline images too, though CompareAll passes over them, because pdfimages
        // gives them an output number like the others.
        row.index = index++;
        row.type = f[2];
        row.width = std::stoi(f[3]);
        row.height = std::stoi(f[4]);
        row.color = f[5];
        row.components = std::stoi(f[6]);
        row.bits = std::stoi(f[7]);
        row.encoding = f[8];
        // The bracketed word has to be caught before the conversion, since std::stoul throws on
        // text without digits.
        row.object = f[10] == "[inline]" ? 0 : static_cast<uint32_t>(std::stoul(f[10]));
        rows.push_back(row);
    }
    return rows;
}

// Greatest difference between bytes at the same position. Two bytes differ by at most 255, so the
// 256 returned for unequal sizes exceeds any tolerance used here.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return most;
}

// SetUp prepares raw pixels, SourcePdf wraps them into a PDF, Ghostscript derives further PDFs
// from it, and CompareAll checks one PDF at a time. The files they produce share one scratch
// folder, so their names must not collide.
class XObjectInterop : public ::testing::Test {
protected:
    // The assertions are fatal: if the engine or a picture is missing, GoogleTest does not run the
    // test body, which relies on the exact sizes checked here.
    void SetUp() override {
        ASSERT_TRUE(engine_.IsStarted());
        source_ = scratch_ / "source.png";
        // The swirled gradient makes colours change along both axes, and turning alpha off leaves
        // the three channels that the size check below expects.
        const auto made =
            RunTool(scratch_, {"convert", "-size", "97x61", "gradient:red-blue", "-swirl", "90",
                               "-fill", "white", "-draw", "circle 40,30 50,40", "-alpha", "off",
                               "-depth", "8", source_.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // The rgb: and gray: prefixes make ImageMagick write bare samples without a header, so the
        // bytes can go straight into an image stream.
        rgb_ = Convert(source_, {"-depth", "8"}, "source.rgb", "rgb:");
        grey_ = Convert(source_, {"-colorspace", "Gray", "-depth", "8"}, "grey.raw", "gray:");
        // 97 * 61 * 3 = 17751 bytes of RGB and 5917 of grey. SourcePdf walks both strings with one
        // index, so their lengths must agree.
        ASSERT_EQ(rgb_.size(), size_t{kWidth} * kHeight * 3);
        ASSERT_EQ(grey_.size(), size_t{kWidth} * kHeight);
        const auto mono = scratch_ / "mono.png";
        ASSERT_EQ(RunTool(scratch_,
                          {"convert", "-size", "300x200", "pattern:checkerboard", "-fill", "black",
                           "-draw", "circle 150,100 150,20", "-monochrome", mono.string()})
                      .exitCode,
                  0);
        // ImageMagick's 1-bit gray raw rows: 1 is white, rows padded to whole bytes.
        mono_ = Convert(mono, {"-depth", "1"}, "mono.raw", "gray:");
        // 38 bytes for each of 200 rows, 7600 in all. The hand-made RunLength data cuts the string
        // at these row boundaries.
        ASSERT_EQ(mono_.size(), size_t{(kMonoWidth + 7) / 8} * kMonoHeight);
    }

    // Returns the bytes of the converted file. The options go between input and output because
    // ImageMagick applies them in order to the picture already read. The prefix forces an output
    // format; when it is empty, the extension of the name decides. A failed run is reported but
    // does not stop the caller.
    std::string Convert(const std::filesystem::path& from, std::vector<std::string> options,
                        const std::string& name, const std::string& prefix = "") {
        std::vector<std::string> args = {"convert", from.string()};
        args.insert(args.end(), options.begin(), options.end());
        const auto out = scratch_ / name;
        args.push_back(prefix + out.string());
        const auto made = RunTool(scratch_, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return ScratchFolder::Read(out);
    }

    // The images of every kind, with the objects they refer to.
    std::string SourcePdf() {
        const std::string size = "/Width 97 /Height 61 ";
        const std::string monoSize = "/Width 300 /Height 200 ";
        std::string indexes;
        // Dividing by 64 maps 0 to 255 onto 0 to 3, the four entries of the palette below; a grey
        // of 200 becomes index 3. A larger index would fall outside the palette.
        for (uint8_t g : grey_)
            indexes.push_back(static_cast<char>(g / 64));
        std::string sixteen;
        // PDF stores 16-bit samples high byte first. The low byte is the complement of the high
        // one, so reading them in the wrong order gives a clearly different picture: grey 200 is
        // stored as 200, 55, which is 51255.
        for (uint8_t g : grey_) {
            sixteen.push_back(static_cast<char>(g));
            sixteen.push_back(static_cast<char>(255 - g));
        }
        std::string cmyk;
        // The colour bytes are reused as cyan, magenta and yellow with half the grey as black.
        // This is no colour conversion; it just gives four channels with different contents.
        for (size_t i = 0; i < grey_.size(); ++i) {
            cmyk.push_back(static_cast<char>(rgb_[3 * i]));
            cmyk.push_back(static_cast<char>(rgb_[3 * i + 1]));
            cmyk.push_back(static_cast<char>(rgb_[3 * i + 2]));
            cmyk.push_back(static_cast<char>(grey_[i] / 2));
        }
        // Object numbers: images from 4, the content after them, then the extras.
        images_ = {
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceRGB", rgb_),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceGray", grey_),
            Image(size + "/BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 3 "
                         "<FF000000FF000000FFFFFF00>]",
                  indexes),
            Image(size + "/BitsPerComponent 8 /ColorSpace [/Separation /Spot /DeviceGray << "
                         "/FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]",
                  grey_),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceGray /Decode [1 0]", grey_),
            Image(size + "/BitsPerComponent 16 /ColorSpace /DeviceGray", sixteen),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceCMYK", cmyk),
            Image(monoSize + "/BitsPerComponent 1 /ColorSpace /DeviceGray", mono_),
            Image(monoSize + "/ImageMask true", mono_),
            Image(monoSize + "/ImageMask true /Decode [1 0]", mono_),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Mask [0 40 0 40 0 255]",
                  rgb_),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /DCTDecode",
                  Convert(source_, {"-quality", "85"}, "rgb.jpg")),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /DCTDecode",
                  Convert(source_, {"-colorspace", "Gray", "-quality", "85"}, "grey.jpg")),
            Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /JPXDecode",
                  Convert(source_, {"-depth", "8"}, "rgb.jp2")),
        };
        // Five more images follow; the extras come after the content.
        const size_t extrasStart = 4 + images_.size() + 5 + 1;
        // With 14 images in the list so far, 5 to come and one content stream, the extras start at
        // 4 + 14 + 5 + 1 = 24: profile 24, soft mask 25, mask 26. Adding an image below without
        // raising the 5 would make these references point at the wrong objects.
        const std::string profileNumber = std::to_string(extrasStart);
        const std::string softMaskNumber = std::to_string(extrasStart + 1);
        const std::string maskNumber = std::to_string(extrasStart + 2);
        images_.push_back(Image(
            size + "/BitsPerComponent 8 /ColorSpace [/ICCBased " + profileNumber + " 0 R]", rgb_));
        // The soft mask is the grey picture at the image's own size, stored as a separate image
        // object.
        images_.push_back(Image(
            size + "/BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask " + softMaskNumber + " 0 R",
            rgb_));
        // Here /Mask refers to a stencil image, unlike the colour key array above, so the image
        // has a mask of its own to load and compare.
        images_.push_back(Image(
            monoSize + "/BitsPerComponent 8 /ColorSpace /DeviceGray /Mask " + maskNumber + " 0 R",
            Ramp(kMonoWidth, kMonoHeight)));
        // JBIG2 of a small bitmap coded with MMR.
        images_.push_back(Image(
            "/Width 8 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode",
            Testing::Jbig2PageInformation(0, 8, 2) +
                Testing::Jbig2MmrRegion(1, 8, 2, Testing::TinyMmrRows())));
        // A bilevel image RunLength-encoded by hand: each row one literal run.
        std::string runs;
        // A RunLength length byte n from 0 to 127 announces n + 1 literal bytes, so a row of 38
        // bytes starts with 37. One run per row works as long as a row has at most 128 bytes.
        for (int row = 0; row < kMonoHeight; ++row) {
            const size_t rowBytes = (kMonoWidth + 7) / 8;
            runs.push_back(static_cast<char>(rowBytes - 1));
            runs += mono_.substr(row * rowBytes, rowBytes);
        }
        // Byte 128 is the end-of-data mark of the RunLength filter.
        runs.push_back('\x80');
        images_.push_back(
            Image(monoSize + "/BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /RunLengthDecode",
                  runs));
        // An empty profile is reported without ending the function, because a fatal assertion
        // cannot be used in a function that returns a value.
        const std::string profile =
            ScratchFolder::Read(std::filesystem::path("Color") / "sRGB Color Space Profile.icm");
        EXPECT_FALSE(profile.empty());
        // The order must match the three numbers worked out above: profile, soft mask, mask.
        extras_ = {StreamObject("/N 3", profile),
                   Image(size + "/BitsPerComponent 8 /ColorSpace /DeviceGray", grey_),
                   Image(monoSize + "/ImageMask true", mono_)};
        return BuildPdf(images_, extras_);
    }

    // Rewrites the input with the given encoders. Automatic filter choice is off so that the
    // requested encoders are used, downsampling is off so that sizes survive, and pass-through is
    // off so that JPEG and JPEG 2000 data is decoded and encoded again. Leaving colours unchanged
    // keeps the colour spaces that the tests look for.
    std::filesystem::path Ghostscript(const std::filesystem::path& input, const std::string& name,
                                      const std::vector<std::string>& filters) {
        std::vector<std::string> args = {"gs",
                                         "-q",
                                         "-dNOPAUSE",
                                         "-dBATCH",
                                         "-dSAFER",
                                         "-sDEVICE=pdfwrite",
                                         "-dAutoFilterColorImages=false",
                                         "-dAutoFilterGrayImages=false",
                                         "-dDownsampleColorImages=false",
                                         "-dDownsampleGrayImages=false",
                                         "-dDownsampleMonoImages=false",
                                         "-dPassThroughJPEGImages=false",
                                         "-dPassThroughJPXImages=false",
                                         "-dColorConversionStrategy=/LeaveColorUnchanged"};
        // Ghostscript handles its arguments from left to right, so the filter settings must come
        // before the input file.
        args.insert(args.end(), filters.begin(), filters.end());
        const auto out = scratch_ / name;
        args.push_back("-o");
        args.push_back(out.string());
        args.push_back(input.string());
        const auto made = RunTool(scratch_, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return out;
    }

    // Loads every image XObject that pdfimages lists and compares its pixels; answers the
    // encodings seen.
    std::map<std::string, int> CompareAll(const std::filesystem::path& pdf) {
        // The file's stem goes into the exported names, such as gs-dct-png-003.png, so several
        // PDFs can be compared in one scratch folder without overwriting each other's pictures.
        const std::string prefix = pdf.stem().string();
        const auto list = RunTool(scratch_, {"pdfimages", "-list", pdf.string()});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        EXPECT_EQ(RunTool(scratch_, {"pdfimages", "-png", pdf.string(),
                                     (scratch_ / (prefix + "-png")).string()})
                      .exitCode,
                  0);
        // A second export as TIFF, needed for the CMYK images, whose samples ComparePixels takes
        // from there.
        EXPECT_EQ(RunTool(scratch_, {"pdfimages", "-tiff", pdf.string(),
                                     (scratch_ / (prefix + "-tif")).string()})
                      .exitCode,
                  0);
        PDFFile file;
        file.Load(pdf);
        Repository repository(file, std::make_shared<XObjectFactory>());
        std::map<std::string, int> seen;
        for (const Listed& row : ParseList(list.out)) {
            // An inline image has no object number, so the repository cannot look it up.
            if (row.object == 0)
                continue;
            SCOPED_TRACE(pdf.filename().string() + " image " + std::to_string(row.index) + " " +
                         row.color + " " + row.encoding + " object " + std::to_string(row.object));
            PDFObjectReference reference(row.object, 0);
            // The cast gives null for another kind of XObject as well as for a null result.
            // Failures in this loop are recorded and skipped with continue, since the function
            // returns a value and one bad image should not hide the results of the rest.
            auto image = std::dynamic_pointer_cast<XObjectImage>(repository.GetXObject(&reference));
            EXPECT_NE(image, nullptr);
            if (image == nullptr)
                continue;
            // The tool lists soft masks and masks under the object of their image.
            if (row.type == "smask")
                image = image->GetSoftMask();
            else if (row.type == "mask")
                image = image->GetMask();
            EXPECT_NE(image, nullptr);
            if (image == nullptr)
                continue;
            // From here on, samples belongs to the image or to its mask, whichever the row
            // describes.
            std::shared_ptr<Image1> samples = image->GetDecodedImage();
            EXPECT_EQ(samples->GetWidth(), row.width);
            EXPECT_EQ(samples->GetHeight(), row.height);
            // ComparePixels sizes its reads by the listed width and height, so a mismatch has to
            // stop here; otherwise it could read beyond the decoded samples.
            if (samples->GetWidth() != row.width || samples->GetHeight() != row.height)
                continue;
            ComparePixels(*samples, row, prefix);
            // Counts images that were compared, whether or not their pixels matched. The key joins
            // colour and encoding, as in rgb/jpeg; masks and stencils have a dash for their
            // colour.
            ++seen[row.color + "/" + row.encoding];
        }
        return seen;
    }

    // Chooses the comparison by the listed colour: CMYK as raw samples, colour images as RGB,
    // separations as inverted tints, and the remaining grey images, stencils and masks as samples
    // mapped through their decode range.
    void ComparePixels(Image1& image, const Listed& row, const std::string& prefix) {
        char name[64];
        // Three digits with leading zeros, as pdfimages numbers its files.
        std::snprintf(name, sizeof name, "-png-%03d.png", row.index);
        const std::filesystem::path png = scratch_ / (prefix + name);
        const size_t pixels = static_cast<size_t>(row.width) * row.height;
        // Two decoders may round differently for JPEG and JPEG 2000, so one step is allowed there;
        // other encodings must match exactly unless a branch below says otherwise.
        const bool lossy = row.encoding == "jpeg" || row.encoding == "jpx";
        const int tolerance = lossy ? 1 : 0;
        int width = 0;
        int height = 0;
        if (row.color == "cmyk") {
            // The PNG is a colour conversion of the tool's own; its TIFF keeps the samples.
            std::snprintf(name, sizeof name, "-tif-%03d.tif", row.index);
            const std::string tiff = ScratchFolder::Read(scratch_ / (prefix + name));
            // Guards the iterators two lines down. The samples are taken as one block right after
            // the 8-byte TIFF header, so a 97 by 61 image needs at least 8 + 23668 bytes.
            ASSERT_GE(tiff.size(), 8 + pixels * 4);
            const std::vector<uint8_t> theirs(tiff.begin() + 8, tiff.begin() + 8 + pixels * 4);
            const uint8_t* ours = image.GetData(Image1::kRead);
            EXPECT_LE(MaxDifference(theirs, std::vector<uint8_t>(ours, ours + pixels * 4)),
                      tolerance);
            return;
        }
        // Palette and RGB images go through ConvertToRGB, which turns indexes into colours. ICC
        // samples are compared as stored, without applying the profile, and are taken as three
        // bytes per pixel, which fits the /N 3 profile of the source.
        if (row.color == "rgb" || row.color == "index" || row.color == "icc") {
            const std::vector<uint8_t> theirs = ReadPng(png, 3, width, height);
            std::vector<uint8_t> ours(pixels * 3);
            if (row.color == "icc")
                ours.assign(image.GetData(Image1::kRead),
                            image.GetData(Image1::kRead) + ours.size());
            else
                ConvertToRGB(image, ours.data(), static_cast<size_t>(row.width) * 3, false, false);
            EXPECT_LE(MaxDifference(theirs, ours), tolerance);
            // Two equally blank pictures would also match, so the result must hold at least two
            // different byte values.
            EXPECT_GT(std::set<uint8_t>(ours.begin(), ours.end()).size(), 1u) << "blank";
            return;
        }
        if (row.color == "sep") {
            // The tool shows the tint through the grey alternate: 1 - tint.
            const std::vector<uint8_t> theirs = ReadPng(png, 1, width, height);
            // The tint function runs from 1 at tint 0 to 0 at tint 1 with exponent 1, so a tint
            // byte of 200 shows as grey 55.
            std::vector<uint8_t> ours(pixels);
            const uint8_t* tints = image.GetData(Image1::kRead);
            for (size_t i = 0; i < pixels; ++i)
                ours[i] = static_cast<uint8_t>(255 - tints[i]);
            // One step is allowed here for lossless data too, because the grey passes through the
            // tint function.
            EXPECT_LE(MaxDifference(theirs, ours), 1);
            return;
        }
        const std::vector<uint8_t> theirs = ReadPng(png, 1, width, height);
        // The samples through the decode range, rounded to bytes.
        std::vector<uint8_t> ours(pixels);
        const uint8_t* data = image.GetData(Image1::kRead);
        // Largest sample value for the bit depth: 1 for 1 bit, 255 for 8 bits, 65535 for 16 bits.
        const double maximum = static_cast<double>((1u << image.GetBitsPerComponent()) - 1);
        // A /Decode of [1 0] gives low = 1 and high = 0. A sample of 200 then becomes 1 - 200 /
        // 255 = 0.216, which is byte 55.
        const double low = image.RangeMinimum(0);
        const double high = image.RangeMaximum(0);
        for (int y = 0; y < row.height; ++y) {
            // Rows are found by the image's own row length, since a 1-bit row ends in padding bits
            // and cannot be addressed by pixel count.
            const uint8_t* samples = data + image.GetRowBytes() * y;
            for (int x = 0; x < row.width; ++x) {
                const double value = low + image.ReadSample(samples, static_cast<size_t>(x)) /
                                               maximum * (high - low);
                ours[static_cast<size_t>(y) * row.width + x] =
                    static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
            }
        }
        // The tool writes a stencil mask as its flipped bits, whatever its Decode says.
        if (row.type == "stencil" || row.type == "mask") {
            // For a stencil bit b the loop above yields 255 * b with the default decode and 255 *
            // (1 - b) with the reversed one. Inverting only the first case brings both to 255 * (1
            // - b), the flipped bit.
            const bool flipped = low == 1.0;
            for (uint8_t& value : ours)
                value = static_cast<uint8_t>(flipped ? value : 255 - value);
        }
        // Reducing 16 bits to 8 can differ by one step: the sample 51255 rounds to 199 when
        // scaled, while its high byte is 200.
        EXPECT_LE(MaxDifference(theirs, ours), row.bits == 16 ? 1 : tolerance);
        EXPECT_GT(std::set<uint8_t>(ours.begin(), ours.end()).size(), 1u) << "blank";
    }

    Testing::StartedEngine engine_;
    ScratchFolder scratch_;
    std::filesystem::path source_;
    std::string rgb_;
    std::string grey_;
    std::string mono_;
    // Filled by SourcePdf. Entry i is object i + 4 and is named /Im followed by i; the write test
    // relies on both.
    std::vector<std::string> images_;
    std::vector<std::string> extras_;
};

TEST_F(XObjectInterop, ImagesOfImageMagickAndGhostscriptDecodeToThePixelsOfPdfimages) {
    const auto source = scratch_.Write("source.pdf", SourcePdf());
    // Fatal, so that a malformed input file is reported as such and not as a string of decoding
    // failures.
    const auto check = RunTool(scratch_, {"qpdf", "--check", source.string()});
    ASSERT_EQ(check.exitCode, 0) << check.out << check.err;

    std::map<std::string, int> seen = CompareAll(source);
    // The three runs give colour, grey and bilevel images different encoders. The CCITT kinds and
    // sep/jpeg expected below come from gs-dct.pdf, while JBIG2 and JPEG 2000 come from the source
    // PDF.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rewrites = {
        {"gs-flate.pdf",
         {"-dColorImageFilter=/FlateEncode", "-dGrayImageFilter=/FlateEncode",
          "-dMonoImageFilter=/RunLengthEncode"}},
        {"gs-dct.pdf",
         {"-dColorImageFilter=/DCTEncode", "-dGrayImageFilter=/DCTEncode",
          "-dMonoImageFilter=/CCITTFaxEncode"}},
        {"gs-lzw.pdf",
         {"-dColorImageFilter=/LZWEncode", "-dGrayImageFilter=/LZWEncode",
          "-dMonoImageFilter=/LZWEncode"}},
    };
    // Each rewritten file is compared in full, and its counts are added to those of the source.
    for (const auto& [name, filters] : rewrites)
        for (const auto& [kind, count] : CompareAll(Ghostscript(source, name, filters)))
            seen[kind] += count;
    // Every kind the files are meant to hold was there to compare.
    std::string kinds;
    for (const auto& [kind, count] : seen)
        kinds += kind + " ";
    for (const char* kind : {"rgb/image", "gray/image", "index/image", "sep/image", "cmyk/image",
                             "icc/image", "-/image", "rgb/jpeg", "gray/jpeg", "rgb/jpx",
                             "gray/jbig2", "gray/ccitt", "-/ccitt", "sep/jpeg"})
        EXPECT_TRUE(seen.count(kind)) << kind << " missing from " << kinds;
}

TEST_F(XObjectInterop, ImagesWeWriteAreReadByQpdfAndGiveTheSamePixels) {
    const auto source = scratch_.Write("source.pdf", SourcePdf());
    PDFFile file;
    file.Load(source);
    Repository repository(file, std::make_shared<XObjectFactory>());
    // Every image written anew: its samples re-encoded, its masks and spaces written with it,
    // and the page's XObjects pointed at the new objects; the file writer saves the result.
    auto* page = static_cast<PDFObjectDictionary*>(file.LoadObjByRef(PDFObjectReference(3, 0)));
    // Points into the page object held by the file, so the entries replaced in the loop are part
    // of what gets saved.
    PDFObjectDictionary* xObjects =
        page->GetObject("Resources")->AsDictionary(file)->GetObject("XObject")->AsDictionary(file);
    // SourcePdf has filled images_ by now; its length gives the range of object numbers, 4 to 22
    // for 19 images.
    for (size_t i = 0; i < images_.size(); ++i) {
        PDFObjectReference reference(static_cast<uint32_t>(i + 4), 0);
        auto image = std::dynamic_pointer_cast<XObjectImage>(repository.GetXObject(&reference));
        ASSERT_NE(image, nullptr) << i;
        // Giving the image its own decoded samples replaces the encoded data, so Save has to
        // encode them again.
        image->SetImage(image->GetDecodedImage());
        std::unique_ptr<PDFObject> saved = image->Save(&repository);
        ASSERT_NE(saved, nullptr) << i;
        // A new object number shows that the image was really written anew. Had the old object
        // been returned, the later comparison would just read the original data again.
        ASSERT_NE(static_cast<PDFObjectReference&>(*saved).GetObjectNumber(), i + 4) << i;
        xObjects->SetObject("Im" + std::to_string(i), *saved);
    }
    // The resources are written directly inside page object 3, so marking that object is what
    // brings the new references into the saved file.
    file.MarkObjectChanged(3);
    const std::filesystem::path rewritten = scratch_ / "ours.pdf";
    {
        // The file is closed, and the writer's objects go out of scope, before the external tools
        // open the result.
        File target;
        ASSERT_TRUE(target.Create(rewritten));
        SaveContext saveContext;
        ASSERT_TRUE(file.Save(target, saveContext));
        target.Close();
    }
    const auto check = RunTool(scratch_, {"qpdf", "--check", rewritten.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    std::map<std::string, int> seen = CompareAll(rewritten);
    // Under 64 pixels high, palettes, colour keys and bilevel images stay lossless; so does
    // the 300 x 200 grey image, which was stored without compression, pixel for pixel.
    EXPECT_EQ(seen["rgb/jpeg"], 0);
    // Indexing the map creates a zero for a kind that was not seen, so an absent kind counts as 0
    // in these checks.
    EXPECT_EQ(seen["gray/jpeg"], 0);
    // Five source images are RGB: plain, colour-keyed, DCT, JPEG 2000 and soft-masked. At least
    // four of them must come back as plain image data.
    EXPECT_GE(seen["rgb/image"], 4);
    EXPECT_EQ(seen["index/image"], 1);
    EXPECT_EQ(seen["sep/image"], 1);
    EXPECT_EQ(seen["icc/image"], 1);
    EXPECT_EQ(seen["cmyk/image"], 1);
    // The two stencil images and the explicit mask of the ramp image.
    EXPECT_EQ(seen["-/image"], 3);
}

}  // namespace
}  // namespace Core
