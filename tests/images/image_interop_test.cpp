// Real image streams against real tools: ImageMagick writes JPEG, JPEG 2000 and Group 4 fax
// images, the test wraps them into a PDF (qpdf must accept it), takes each image's stored
// bytes back out with qpdf, decodes them through the filter chain and compares the pixels
// with what `pdfimages -png` writes for the same PDF.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/colour/color_space_device.h"
#include "engine/render/images/image1.h"
#include "engine/render/images/jbig2_test_data.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/filters/stream_filter_chain.h"
#include "engine/syntax/filters/stream_makers.h"
#include "engine/syntax/filters/test_stream_file.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using CodecInterop::RunTool;
using Core::Testing::ScratchFolder;

// One stream object for BuildPdf to write. The dictionary text goes into the PDF unchanged, so it
// must already be valid PDF syntax; /Length is added from the size of data.
struct ImageEntry {
    std::string dictionary;  // entries besides /Type, /Subtype and /Length
    std::string data;
};

// A one-page PDF that shows every image, so that pdfimages lists them in order.
// Further streams (not shown, given with their entries besides /Length) follow the content.
std::string BuildPdf(const std::vector<ImageEntry>& images,
                     const std::vector<ImageEntry>& extraStreams = {}) {
    // The comment line holds bytes above 127, the usual sign to tools that the file is binary.
    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // Appends one indirect object and numbers it by its place in offsets, so the order of the
    // calls below fixes the object numbers. The offset is taken before the text is added, because
    // the cross-reference table must point at the "N 0 obj" line.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const size_t n = images.size();
    std::string names;
    std::string content;
    // Objects 1 to 3 are the catalog, the page tree and the page, so image i is object i + 4; the
    // tests rely on this when they ask for an image by number. Each image is drawn 100 points
    // square, stacked upwards: eight images reach from 0 to 800 and just fill the page's height.
    for (size_t i = 0; i < n; ++i) {
        names += "/Im" + std::to_string(i) + " " + std::to_string(i + 4) + " 0 R ";
        content += "q 100 0 0 100 0 " + std::to_string(i * 100) + " cm /Im" + std::to_string(i) +
                   " Do Q\n";
    }
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The page names its content stream before that object is written: with n images it is object
    // n + 4, so the images must follow directly and the content right after them.
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /Resources << /XObject << " +
           names + ">> >> /Contents " + std::to_string(n + 4) + " 0 R >>");
    for (const ImageEntry& image : images) {
        // /Length counts the data alone; the line break before endstream is left out, so the data
        // comes back out byte for byte.
        object("<< /Type /XObject /Subtype /Image " + image.dictionary + " /Length " +
               std::to_string(image.data.size()) + " >>\nstream\n" + image.data + "\nendstream");
    }
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    // Extra streams are numbered from n + 5: object 8 after three images, object 5 when there are
    // none.
    for (const ImageEntry& extra : extraStreams) {
        object("<< " + extra.dictionary + " /Length " + std::to_string(extra.data.size()) +
               " >>\nstream\n" + extra.data + "\nendstream");
    }
    const size_t xref = pdf.size();
    // The count is one more than the objects written, since the table starts with the free entry
    // for object 0. The same count serves as /Size in the trailer.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter n, and a two-byte line end, here a space and a newline. Readers find
        // entries by multiplying, so a shorter line would shift all that follow.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Decoded samples with rows packed one after another, without padding. A picture that could not be
// read keeps width, height and channels at 0.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    std::vector<uint8_t> bytes;
};

// An 8-bit PNG read as grey (one channel) or RGB, without colour or gamma changes.
Pixels ReadPng(const std::filesystem::path& path, uint32_t channels) {
    Pixels result;
    png_image image;
    // libpng's simplified interface wants the structure zeroed and the version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return result;
    }
    // The format is chosen between the two read calls: the first one fills in the file's own
    // format, and both PNG_IMAGE_SIZE and the second read go by the value set here. For RGB at 97
    // by 61 the buffer is 97 * 61 * 3 = 17751 bytes.
    image.format = channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    result.bytes.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which lets the bytes be compared directly
    // with the output of the filter chain.
    if (!png_image_finish_read(&image, nullptr, result.bytes.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path;
        return result;
    }
    result.width = image.width;
    result.height = image.height;
    result.channels = channels;
    return result;
}

// The stored bytes of object `number` as qpdf gives them.
std::string RawStreamData(const ScratchFolder& scratch, const std::filesystem::path& pdf,
                          int number) {
    // The raw option leaves the filters unapplied, so a JPEG comes back as the JPEG file that was
    // put in. A failed run is reported but does not stop the caller, which then gets whatever was
    // printed.
    const auto result = RunTool(scratch, {"qpdf", "--show-object=" + std::to_string(number),
                                          "--raw-stream-data", pdf.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

// Runs a stream of `data` with the dictionary entries through the filter chain.
std::string DecodeThroughChain(
    const std::string& data,
    const std::vector<std::pair<std::string, const Core::PDFObject*>>& entries,
    Core::Testing::TestStreamFile& file) {
    // The stream is built in memory and gets just the entries passed in. References among them,
    // such as JBIG2 globals, are looked up in file, so the caller must have put those objects
    // there beforehand.
    Core::PDFObjectStream stream(data);
    for (const auto& [key, value] : entries) {
        stream.SetObject(key, *value);
    }
    // Marks the data as past decryption but still encoded, so that the filters are what is left to
    // apply.
    stream.SetDataState(Core::StreamDataState::Decrypted);
    EXPECT_TRUE(Core::DecodeStreamData(stream, file));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetDataSize());
}

// Object `number` of the PDF read by the engine's own file reader, its data decoded through the
// filter chain.
std::string DecodeThroughReader(Core::PDFFile& file, uint32_t number) {
    Core::PDFObjectStream* stream = file.Load_Source_Stream(Core::PDFObjectReference(number, 0));
    EXPECT_EQ(stream->GetDataState(), Core::StreamDataState::Decoded) << number;
    // The decoded bytes are copied before FreeData gives up the stream's own buffer; the other
    // order would read released data.
    std::string data(reinterpret_cast<const char*>(stream->GetData()), stream->GetDataSize());
    stream->FreeData();
    return data;
}

// One bit per pixel rows (0 black) as grey bytes 0 and 255.
std::vector<uint8_t> ExpandBits(const std::string& rows, uint32_t width, uint32_t height) {
    // Rows start on a byte boundary: 97 pixels take (97 + 7) / 8 = 13 bytes, and the last 7 bits
    // of each row are padding that the inner loop never reaches.
    const uint32_t rowBytes = (width + 7) / 8;
    std::vector<uint8_t> grey;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto byte = static_cast<uint8_t>(rows[y * rowBytes + x / 8]);
            // The leftmost pixel is the highest bit. Pixel x = 10 is in byte 1 of its row, shifted
            // down by 7 - 2 = 5.
            grey.push_back(((byte >> (7 - x % 8)) & 1) ? 255 : 0);
        }
    }
    return grey;
}

// The largest difference of two sample sequences, or 256 for different lengths.
int MaxDifference(const std::vector<uint8_t>& a, const std::string& b) {
    if (a.size() != b.size()) {
        // Two bytes differ by at most 255, so 256 exceeds every tolerance the tests use and a
        // wrong length cannot pass as a close match. Two empty sequences give 0.
        return 256;
    }
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned matters where char is signed: a sample of 200 would otherwise read
        // as -56.
        most = std::max(most, std::abs(int{a[i]} - int{static_cast<uint8_t>(b[i])}));
    }
    return most;
}

// Reads four bytes in either byte order; 08 00 00 00 is 8 in little-endian order and 134217728 in
// big-endian. Each byte is made unsigned before it is widened, so values above 127 do not smear
// sign bits over the others. A position beyond the end throws from at().
uint32_t U32(const std::string& s, size_t at, bool big) {
    auto b = [&](size_t i) { return uint32_t{static_cast<uint8_t>(s.at(at + i))}; };
    return big ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3))
               : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
}
uint32_t U16(const std::string& s, size_t at, bool big) {
    auto b = [&](size_t i) { return uint32_t{static_cast<uint8_t>(s.at(at + i))}; };
    return big ? (b(0) << 8 | b(1)) : (b(1) << 8 | b(0));
}

// The coded data of a single-strip TIFF: the bytes its StripOffsets and StripByteCounts name.
std::string SingleStrip(const std::string& tiff) {
    // A TIFF starts with "MM" for big-endian or "II" for little-endian numbers, and the four bytes
    // at offset 4 locate its first directory.
    const bool big = tiff.substr(0, 2) == "MM";
    const uint32_t ifd = U32(tiff, 4, big);
    const uint32_t count = U16(tiff, ifd, big);
    uint32_t offset = 0;
    uint32_t length = 0;
    int strips = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // A directory is a two-byte entry count followed by 12-byte entries: tag, type, number of
        // values, then the value itself at byte 8.
        const size_t entry = ifd + 2 + i * 12;
        const uint32_t tag = U16(tiff, entry, big);
        const uint32_t type = U16(tiff, entry + 2, big);
        const uint32_t n = U32(tiff, entry + 4, big);
        // A type 3 value is 16 bits wide and sits in the first half of the four-byte field. Read
        // as 32 bits in a big-endian file, 97 would come out as 97 * 65536 = 6356992.
        const uint32_t value = type == 3 ? U16(tiff, entry + 8, big) : U32(tiff, entry + 8, big);
        if (tag == 273) {
            offset = value;
            strips = static_cast<int>(n);
        } else if (tag == 279) {
            length = value;
        }
    }
    // With several strips the entry holds the position of a list of offsets instead of the data's
    // own offset, so exactly one is required. A file without the tag leaves the count at 0 and
    // fails here too.
    EXPECT_EQ(strips, 1);
    return tiff.substr(offset, length);
}

// Each test gets a fresh fixture, and so its own scratch folder and source picture. The fixed file
// names used by the helpers therefore do not clash between tests, but a second WritePdf within one
// test would overwrite the first one's files.
class ImageInterop : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = scratch_ / "source.png";
        // An odd-sized picture with smooth and sharp parts.
        const auto made =
            RunTool(scratch_, {"convert", "-size", "97x61", "gradient:red-blue", "-swirl", "90",
                               "-fill", "white", "-draw", "circle 40,30 50,40", "-alpha", "off",
                               "-depth", "8", source_.string()});
        // A fatal failure in SetUp keeps the test body from running without a source picture.
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    // Converts the source picture and returns the bytes of the result. The extension of name
    // selects the format ImageMagick writes, and the options stand between input and output
    // because they apply to the picture already read.
    std::string Convert(std::vector<std::string> options, const std::string& name) {
        std::vector<std::string> args = {"convert", source_.string()};
        args.insert(args.end(), options.begin(), options.end());
        const auto out = scratch_ / name;
        args.push_back(out.string());
        const auto made = RunTool(scratch_, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return ScratchFolder::Read(out);
    }

    // Writes the PDF, checks it with qpdf and extracts its images with pdfimages.
    std::filesystem::path WritePdf(const std::string& pdf) {
        const auto path = scratch_.Write("images.pdf", pdf);
        const auto check = RunTool(scratch_, {"qpdf", "--check", path.string()});
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
        const auto extracted =
            RunTool(scratch_, {"pdfimages", "-png", path.string(), (scratch_ / "img").string()});
        EXPECT_EQ(extracted.exitCode, 0) << extracted.err;
        return path;
    }

    // Where pdfimages puts image number index, counted from 0 in the order the page shows them:
    // index 2 is img-002.png, which BuildPdf wrote as object 6.
    std::filesystem::path Extracted(int index) const {
        char name[32];
        std::snprintf(name, sizeof name, "img-%03d.png", index);
        return scratch_ / name;
    }

    ScratchFolder scratch_;
    std::filesystem::path source_;
};

TEST_F(ImageInterop, JpegAndJpeg2000DecodeToThePixelsOfPdfimages) {
    struct Case {
        const char* name;
        std::string data;
        const char* filter;
        uint32_t channels;
        int tolerance;  // 0: byte-equal
    };
    const std::vector<Case> cases = {
        {"JPEG RGB", Convert({"-quality", "85"}, "rgb.jpg"), "DCTDecode", 3, 0},
        {"JPEG grey", Convert({"-colorspace", "Gray", "-quality", "85"}, "grey.jpg"), "DCTDecode",
         1, 0},
        {"JP2 8-bit lossless", Convert({"-depth", "8"}, "rgb8.jp2"), "JPXDecode", 3, 0},
        // Scaling 16 bits to 8 rounds a little differently from the reference tool.
        {"JP2 16-bit lossless", Convert({"-depth", "16"}, "rgb16.jp2"), "JPXDecode", 3, 1},
        {"J2K codestream", Convert({"-depth", "8"}, "rgb8.j2k"), "JPXDecode", 3, 0},
        {"JP2 grey", Convert({"-colorspace", "Gray", "-depth", "8"}, "grey.jp2"), "JPXDecode", 1,
         0},
        {"JP2 lossy", Convert({"-depth", "8", "-quality", "30"}, "lossy.jp2"), "JPXDecode", 3, 0},
        // The opacity channel is not a fourth colour component.
        {"JP2 with alpha",
         Convert({"-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel", "-depth",
                  "8"},
                 "alpha.jp2"),
         "JPXDecode", 3, 0},
    };
    std::vector<ImageEntry> entries;
    for (const Case& c : cases) {
        const std::string space = c.channels == 1 ? "/DeviceGray" : "/DeviceRGB";
        entries.push_back({"/Width 97 /Height 61 /ColorSpace " + space +
                               " /BitsPerComponent 8 /Filter /" + c.filter,
                           c.data});
    }
    // The position in cases ties everything together from here on: case i is object i + 4 in the
    // PDF and file number i from pdfimages.
    const auto pdf = WritePdf(BuildPdf(entries));
    Core::PDFFile reader;
    reader.Load(pdf);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string raw = RawStreamData(scratch_, pdf, static_cast<int>(i + 4));
        // Proves first that the image survived the wrapping unchanged, so a later difference in
        // pixels can be put down to decoding.
        ASSERT_EQ(raw, c.data) << c.name;
        Core::Testing::TestStreamFile file;
        const Core::PDFObjectName filter(c.filter);
        const std::string decoded = DecodeThroughChain(raw, {{"Filter", &filter}}, file);
        const Pixels reference = ReadPng(Extracted(static_cast<int>(i)), c.channels);
        EXPECT_EQ(reference.width, 97u) << c.name;
        // Also catches a wrong size or channel count, since unequal lengths count as a difference
        // of 256.
        EXPECT_LE(MaxDifference(reference.bytes, decoded), c.tolerance)
            << c.name << " " << reference.bytes.size() << " " << decoded.size();
        EXPECT_EQ(DecodeThroughReader(reader, static_cast<uint32_t>(i + 4)), decoded) << c.name;
    }
}

TEST_F(ImageInterop, FaxImagesDecodeToThePixelsOfPdfimages) {
    // A strip may hold up to 1000 rows, far more than the picture's 61, so the whole image lands
    // in one strip as SingleStrip needs. The fill order puts the first bit of the code in the high
    // bit of each byte, which is how the PDF fax filter reads it.
    const std::string tiff = Convert({"-monochrome", "-compress", "Group4", "-define",
                                      "tiff:rows-per-strip=1000", "-define", "tiff:fill-order=msb"},
                                     "bw.tif");
    const std::string g4 = SingleStrip(tiff);
    ASSERT_FALSE(g4.empty());
    // The same code as a JBIG2 generic region, with the page information in the globals.
    const std::string pageInfo = Core::Testing::Jbig2PageInformation(0, 97, 61);
    // The Group 4 data is reused inside the JBIG2 region, so all three entries carry the same
    // picture and must decode to the same rows.
    const std::string region = Core::Testing::Jbig2MmrRegion(1, 97, 61, g4);
    const std::string common = "/Width 97 /Height 61 /ColorSpace /DeviceGray /BitsPerComponent 1 ";
    const std::vector<ImageEntry> entries = {
        {common + "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 97 >>", g4},
        {common + "/Filter /JBIG2Decode", pageInfo + region},
        // Object 7 (after the content stream) holds the globals.
        {common + "/Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 8 0 R >>", region},
    };
    // The three images are objects 4 to 6 and the content stream is object 7, which makes the page
    // information object 8, the number the third entry refers to.
    const auto pdf = WritePdf(BuildPdf(entries, {{"", pageInfo}}));
    Core::PDFFile reader;
    reader.Load(pdf);

    Core::Testing::TestStreamFile file;
    file.Put(8, std::make_unique<Core::PDFObjectStream>(RawStreamData(scratch_, pdf, 8)));
    const Core::PDFObjectName ccitt("CCITTFaxDecode");
    const Core::PDFObjectName jbig2("JBIG2Decode");
    const Core::PDFObjectInt height(61);
    Core::PDFObjectDictionary faxParms;
    // A negative K selects pure two-dimensional Group 4 coding. Columns must be given because its
    // default is 1728, not the image's width.
    faxParms.SetObject("K", Core::PDFObjectInt(-1));
    faxParms.SetObject("Columns", Core::PDFObjectInt(97));
    Core::PDFObjectDictionary jbig2Parms;
    jbig2Parms.SetObject("JBIG2Globals", Core::PDFObjectReference(8, 0));

    // Must stay in the order of entries, as both are indexed by i. The lists hold plain pointers,
    // so the objects above have to outlive the loop.
    const std::vector<std::vector<std::pair<std::string, const Core::PDFObject*>>> dictionaries = {
        {{"Filter", &ccitt}, {"DecodeParms", &faxParms}, {"Height", &height}},
        {{"Filter", &jbig2}},
        {{"Filter", &jbig2}, {"DecodeParms", &jbig2Parms}},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string raw = RawStreamData(scratch_, pdf, static_cast<int>(i + 4));
        const std::string decoded = DecodeThroughChain(raw, dictionaries[i], file);
        // 13 bytes a row times 61 rows is 793 bytes. The check is fatal because ExpandBits indexes
        // the rows without testing their length.
        ASSERT_EQ(decoded.size(), size_t{13} * 61) << i;
        const Pixels reference = ReadPng(Extracted(static_cast<int>(i)), 1);
        const std::vector<uint8_t> ours = ExpandBits(decoded, 97, 61);
        EXPECT_EQ(reference.bytes, ours) << i;
        // The file reader resolves the globals itself.
        EXPECT_EQ(DecodeThroughReader(reader, static_cast<uint32_t>(i + 4)), decoded) << i;
        // Not a blank page: both colours occur.
        EXPECT_NE(std::count(ours.begin(), ours.end(), 0), 0);
        EXPECT_NE(std::count(ours.begin(), ours.end(), 255), 0);
    }
}

TEST_F(ImageInterop, StreamsWeWriteAreReadByQpdfAndPdfimages) {
    const Pixels source = ReadPng(source_, 3);
    ASSERT_EQ(source.width, 97u);
    auto image = std::make_shared<Core::Image1>(97, 61, 8, Core::ColorSpaceDeviceRgb::GetShared());
    image->FillSamples(source.bytes);
    const std::string samples(reinterpret_cast<const char*>(source.bytes.data()),
                              source.bytes.size());
    // The name is used twice, as the /Filter in the PDF and as the filter for our own decoding, so
    // it has to match the coding that its stream was made with.
    struct Made {
        const char* name;
        std::unique_ptr<Core::PDFObjectStream> stream;
    };
    std::vector<Made> made;
    made.push_back({"FlateDecode", Core::MakeImageStream(image, 4)});
    made.push_back({"DCTDecode", Core::MakeImageStreamWithQuality(image, 8, 4, 0)});
    made.push_back({"JPXDecode", Core::MakeImageStreamWithQuality(image, 9, 4, 0)});
    made.push_back({"JPXDecode", Core::MakeImageStreamWithQuality(image, 9, -1, 128)});
    made.push_back({"ASCII85Decode", Core::MakeImageStream(image, 2)});
    made.push_back({"RunLengthDecode", Core::MakeImageStream(image, 5)});
    std::vector<ImageEntry> entries;
    for (const Made& m : made) {
        // The stream is dereferenced just below, so a coding that produced nothing must end the
        // test here.
        ASSERT_NE(m.stream, nullptr) << m.name;
        // Only the data is taken from the stream; the dictionary is written out here, so the
        // outside tools judge the coded bytes against known entries.
        entries.push_back(
            {"/Width 97 /Height 61 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
             "/Filter /" +
                 std::string(m.name),
             std::string(reinterpret_cast<const char*>(m.stream->GetData()),
                         m.stream->GetDataSize())});
    }
    WritePdf(BuildPdf(entries));
    for (size_t i = 0; i < made.size(); ++i) {
        Core::Testing::TestStreamFile file;
        const Core::PDFObjectName filter(made[i].name);
        const std::string ours = DecodeThroughChain(entries[i].data, {{"Filter", &filter}}, file);
        const Pixels theirs = ReadPng(Extracted(static_cast<int>(i)), 3);
        // No tolerance even for the lossy codings: both decoders start from the same coded bytes
        // and are expected to agree exactly. Closeness to the source is a separate question,
        // checked below.
        EXPECT_EQ(MaxDifference(theirs.bytes, ours), 0) << i << " " << made[i].name;
        // Goes by the order of the push_back calls above: 0, 4 and 5 are Flate, ASCII85 and run
        // length, while 1 to 3 are JPEG and JPEG 2000. Adding or moving an entry means changing
        // this test.
        const bool lossless = i == 0 || i >= 4;
        if (lossless) {
            EXPECT_EQ(ours, samples) << made[i].name;
        } else {
            // The bound is loose on purpose of lossy coding, yet it still fails for a wrong size,
            // which counts as 256.
            EXPECT_LT(MaxDifference(source.bytes, ours), 100) << made[i].name;
        }
    }
}

TEST_F(ImageInterop, InflateStreamToFileThroughTheFileReader) {
    // A large compressed stream, inflated straight from the file into another file; qpdf
    // must agree on its content.
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        // The numbers jump about but are the same in each run: i = 13 gives 102947 % 100003 =
        // 2944. The largest product, 19999 * 7919 = 158372081, still fits an int. The text comes
        // to some 600 kB.
        text += "line " + std::to_string(i * 7919 % 100003) + " of an attached file\n";
    }
    Core::MallocBuffer deflated;
    ASSERT_TRUE(Core::FlateCompress({reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                    deflated));
    // The stream is object 5, after the catalog, the pages, the page and its content.
    const auto compressed = scratch_.Write(
        "compressed.pdf", BuildPdf({}, {{"/Filter /FlateDecode", deflated.ToString()}}));
    const auto qpdf = RunTool(
        scratch_, {"qpdf", "--show-object=5", "--filtered-stream-data", compressed.string()});
    // Settles that the compressed data and the PDF around it are good before the engine's reader
    // is tried, so a failure further down points at the reading side.
    ASSERT_EQ(qpdf.out, text) << qpdf.err;
    Core::PDFFile reader;
    reader.Load(compressed);
    Core::PDFObject* object = reader.LoadObjByRef(Core::PDFObjectReference(5, 0));
    // The type has to be known before the static_cast below, which checks nothing itself.
    ASSERT_EQ(object->GetType(), Core::EPOT_Stream);
    const auto& stream = static_cast<const Core::PDFObjectStream&>(*object);
    // The object was built with FlateDecode as its single filter, so inflating the stored bytes is
    // all the decoding it needs.
    ASSERT_TRUE(Core::HasOnlyFilter(stream, "FlateDecode", reader));
    const auto target = scratch_ / "attachment.txt";
    ASSERT_TRUE(Core::InflateStreamToFile(stream, reader, target));
    EXPECT_EQ(ScratchFolder::Read(target), text);
}

}  // namespace
