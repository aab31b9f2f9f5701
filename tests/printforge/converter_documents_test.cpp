// The engine server's converter (build/services/engine_server/ps2pdf) on the documents that reach
// it: a TIFF of any compression libtiff writes becomes its pictures, drawn as img2pdf's PDF of
// the same file draws; a damaged PDF or TIFF makes no PDF and says why; a text is laid out on
// Letter pages. The TIFFs are made by Ghostscript and libtiff's tiffcp, the damaged files cut
// from whole ones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process/run_program.h"
#include "tests/support/ppm_raster.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The converter is started as a program from the build folder, so it must be built before these
// tests run.
const fs::path kConverter = fs::path(VORLA_BINARY_DIR) / "services" / "engine_server" / "ps2pdf";

// gtest makes a new object for each test, and with it a new scratch_, so file names need to be
// unique only within one test.
class ConverterDocuments : public ::testing::Test {
protected:
    // Its standard output and error.
    Platform::ProgramResult Run(const std::vector<std::string>& command) {
        // Both streams arrive in one text. The tests for damaged files look for the converter's
        // reason and Ghostscript's error in it without having to know which stream carried them.
        return Platform::RunProgram(command, {.errorsInOutput = true});
    }

    void MustRun(const std::vector<std::string>& command) {
        const Platform::ProgramResult run = Run(command);
        // The ASSERT returns from this helper only. The calling test goes on with the failure
        // recorded, so a later complaint about a missing file may merely follow from this one.
        ASSERT_EQ(run.exitCode, 0) << command[0] << ": " << run.output;
    }

    // Ghostscript's picture of 300 x 150 pixels at 100 dpi through the device: coloured
    // shapes and a line of text on white.
    fs::path Drawn(const std::string& name, const std::string& device) {
        // The device decides the kind of samples in the TIFF: tiff24nc gives colour, tiffgray grey
        // and tiffg4 one bit in CCITT G4. The drawing itself is the same for all of them.
        const fs::path file = scratch_ / name;
        MustRun({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=" + device, "-r100",
                 "-g300x150", "-o", file.string(), "-c",
                 "1 0 0 setrgbcolor 10 10 80 60 rectfill 0 0 1 setrgbcolor 120 40 60 50 rectfill "
                 "0 setgray /Helvetica findfont 14 scalefont setfont 10 90 moveto (Scan 12) show "
                 "showpage"});
        return file;
    }

    // Rewrites a TIFF with tiffcp, whose options must come before the two file names. Lossless
    // compressions keep every pixel; JPEG changes them, and the result is then the source for both
    // converters.
    fs::path Copied(const fs::path& from, const std::string& name,
                    const std::vector<std::string>& options) {
        const fs::path file = scratch_ / name;
        std::vector<std::string> command = {"tiffcp"};
        command.insert(command.end(), options.begin(), options.end());
        command.insert(command.end(), {from.string(), file.string()});
        MustRun(command);
        return file;
    }

    // The page sizes pdfinfo reads, one "W x H" a page.
    std::vector<std::string> PageSizes(const fs::path& pdf) {
        // Given a page range, pdfinfo prints a size line for each page instead of a single one for
        // the document. The end of 100 is merely an upper bound, so the documents here are covered
        // whole.
        const std::string info = Run({"pdfinfo", "-f", "1", "-l", "100", pdf.string()}).output;
        std::vector<std::string> sizes;
        std::istringstream lines(info);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(" size:");
            if (line.rfind("Page ", 0) != 0 || at == std::string::npos)
                continue;
            // Skips the 6 characters of " size:", then the padding, and cuts before the unit.
            // "Page    1 size:  216 x 108 pts" becomes "216 x 108"; a paper name printed after the
            // unit goes with it.
            std::string size = line.substr(at + 6);
            size.erase(0, size.find_first_not_of(' '));
            sizes.push_back(size.substr(0, size.find(" pts")));
        }
        return sizes;
    }

    DocumentInterop::Raster Drawing(const fs::path& pdf, int page) {
        // With -singlefile the picture gets no page number, so another page of the same PDF
        // overwrites this file. The raster must therefore be read before the next call, as the
        // return below does.
        const fs::path stem = scratch_ / (pdf.stem().string() + "-page");
        // 100 dpi is the resolution of the drawn TIFFs, so a page of 216 points becomes 216 / 72 *
        // 100 = 300 pixels and each picture pixel falls on one drawn pixel. At another resolution,
        // scaling would blur the comparison.
        MustRun({"pdftoppm", "-r", "100", "-f", std::to_string(page), "-l", std::to_string(page),
                 "-singlefile", pdf.string(), stem.string()});
        return DocumentInterop::ReadPpm(stem.string() + ".ppm");
    }

    // The mean difference of two drawings of one size, per sample.
    static double MeanDifference(const DocumentInterop::Raster& a,
                                 const DocumentInterop::Raster& b) {
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        // Rasters of different sizes cannot be compared sample by sample. 255 is the largest
        // possible mean, so the caller's tolerance fails too, and the test for empty also keeps
        // the division below from being 0 / 0.
        if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
            return 255.0;
        double sum = 0;
        for (std::size_t i = 0; i < a.rgb.size(); ++i)
            sum += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
        // A picture of 300 x 150 pixels has 135000 samples, so a single sample off by 255 already
        // gives about 0.002. A tolerance of 0.0 thus demands identical drawings.
        return sum / static_cast<double>(a.rgb.size());
    }

    // How far a drawing is from plain white, per sample.
    static double Ink(const DocumentInterop::Raster& drawing) {
        // White adds nothing and a black page would give 255. In the coloured picture the red and
        // the blue rectangle cover about 15046 pixels with 510 each, which over 135000 samples is
        // about 57.
        double sum = 0;
        for (uint8_t sample : drawing.rgb)
            sum += 255 - sample;
        return drawing.rgb.empty() ? 0.0 : sum / static_cast<double>(drawing.rgb.size());
    }

    // Hands back the exit status unchecked, unlike MustRun, because the tests look at failed
    // conversions as well.
    Platform::ProgramResult Convert(const fs::path& input, const fs::path& output) {
        return Run({kConverter.string(), "-producer", "Vorla PDF", "-creator", "Vorla PDF",
                    input.string(), output.string()});
    }

    static fs::path Cut(const fs::path& whole, const fs::path& part, std::size_t bytes) {
        std::ifstream in(whole, std::ios::binary);
        std::string data(bytes, '\0');
        in.read(data.data(), static_cast<std::streamsize>(bytes));
        // A file shorter than the requested size gives fewer bytes; trimming to the count read
        // keeps the part from being padded with zeros.
        data.resize(static_cast<std::size_t>(in.gcount()));
        // The stream is a temporary that closes at the end of the statement, so the part is
        // completely written before its path is returned.
        std::ofstream(part, std::ios::binary) << data;
        return part;
    }

    Core::Testing::ScratchFolder scratch_;
};

TEST_F(ConverterDocuments, EveryTiffLibtiffWritesBecomesItsPicturesAsImg2pdfDrawsThem) {
    const fs::path colour = Drawn("colour.tif", "tiff24nc");
    const fs::path grey = Drawn("grey.tif", "tiffgray");
    const fs::path bilevel = Drawn("bilevel.tif", "tiffg4");
    struct Case {
        const char* what;
        fs::path source;
        std::vector<std::string> options;  // tiffcp's; none: the source as it is
        const char* colours;               // what pdfimages lists of the picture
        const char* bits;
        double tolerance;  // the mean difference to img2pdf's drawing allowed
    };
    // JPEG cases get a tolerance because two decoders may round differently; lossless ones must
    // match exactly. 16 rows a strip suit JPEG's blocks with halved colour resolution. Tiles of 64
    // x 64 cover 300 x 150 pixels in 5 x 3 tiles, whose last column and row reach beyond the
    // picture, so the converter has to crop them.
    const Case cases[] = {
        {"JPEG in YCbCr", colour, {"-c", "jpeg:90", "-r", "16"}, "rgb", "8", 1.0},
        {"JPEG in RGB", colour, {"-c", "jpeg:r:90", "-r", "16"}, "rgb", "8", 1.0},
        {"LZW", colour, {"-c", "lzw"}, "rgb", "8", 0.0},
        {"Deflate", colour, {"-c", "zip"}, "rgb", "8", 0.0},
        {"PackBits, tiled",
         colour,
         {"-c", "packbits", "-t", "-w", "64", "-l", "64"},
         "rgb",
         "8",
         0.0},
        {"grey JPEG", grey, {"-c", "jpeg:90", "-r", "16"}, "gray", "8", 1.0},
        {"grey LZW", grey, {"-c", "lzw"}, "gray", "8", 0.0},
        {"bilevel CCITT G4", bilevel, {}, "gray", "1", 0.0},
        {"bilevel CCITT G3", bilevel, {"-c", "g3"}, "gray", "1", 0.0},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string stem = "case" + std::to_string(++number);
        const fs::path tiff =
            c.options.empty() ? c.source : Copied(c.source, stem + ".tif", c.options);
        const fs::path pdf = scratch_ / (stem + ".pdf");
        const Platform::ProgramResult run = Convert(tiff, pdf);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Exactly 0 is required, so a PDF that qpdf accepts only with warnings, status 3, fails
        // here.
        EXPECT_EQ(Run({"qpdf", "--check", pdf.string()}).exitCode, 0);
        const fs::path peer = scratch_ / (stem + "-img2pdf.pdf");
        // The peer is made from the same TIFF and not from the original drawing. What JPEG
        // compression lost is then lost on both sides, and only the converters' own differences
        // are measured.
        MustRun({"img2pdf", tiff.string(), "-o", peer.string()});
        EXPECT_EQ(PageSizes(pdf), PageSizes(peer));
        // The size follows from the resolution in the TIFF: 300 pixels at 100 dpi are 3 inches or
        // 216 points, and 150 pixels are 108 points.
        EXPECT_EQ(PageSizes(pdf), std::vector<std::string>{"216 x 108"});
        const DocumentInterop::Raster ours = Drawing(pdf, 1);
        const DocumentInterop::Raster theirs = Drawing(peer, 1);
        // The picture is there, not a white page.
        EXPECT_GT(Ink(theirs), 10.0);
        EXPECT_LE(MeanDifference(ours, theirs), c.tolerance);
        // Grey stays grey and bilevel bilevel.
        const std::string images = Run({"pdfimages", "-list", pdf.string()}).output;
        std::istringstream lines(images);
        std::vector<std::string> row;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::vector<std::string> fields;
            for (std::string field; in >> field;)
                fields.push_back(field);
            // Keeps the table row of an image on page 1 and passes over the heading and the rule
            // below it. In pdfimages' columns, field 5 is the colour space and field 7 the bits
            // per component.
            if (fields.size() >= 14 && fields[0] == "1")
                row = fields;
        }
        // Stops when no row was found, as the two lines below index into it.
        ASSERT_FALSE(row.empty()) << images;
        EXPECT_EQ(row[5], c.colours) << images;
        EXPECT_EQ(row[7], c.bits) << images;
    }
}

TEST_F(ConverterDocuments, EveryPageOfATiffBecomesAPageOfItsOwnSize) {
    // Three pages, the second of another resolution and the third in JPEG.
    const fs::path first = Drawn("first.tif", "tiff24nc");
    const fs::path second = scratch_ / "second.tif";
    // 400 pixels at 200 dpi are 2 inches, so this page must come out at 144 x 144 points. A
    // converter that applied the first page's resolution to it would give 288 x 288.
    MustRun({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=tiffgray", "-r200",
             "-g400x400", "-o", second.string(), "-c",
             "0.3 setgray 0 0 100 100 rectfill showpage"});
    const fs::path third = Copied(first, "third.tif", {"-c", "jpeg:90", "-r", "16"});
    const fs::path all = scratch_ / "all.tif";
    // tiffcp appends each input as a directory of its own and, without -c, keeps each page's
    // compression. The third page therefore stays JPEG next to the uncompressed first one.
    MustRun({"tiffcp", first.string(), second.string(), third.string(), all.string()});
    const fs::path pdf = scratch_ / "all.pdf";
    const Platform::ProgramResult run = Convert(all, pdf);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const fs::path peer = scratch_ / "all-img2pdf.pdf";
    MustRun({"img2pdf", all.string(), "-o", peer.string()});
    EXPECT_EQ(PageSizes(pdf), PageSizes(peer));
    EXPECT_EQ(PageSizes(pdf), (std::vector<std::string>{"216 x 108", "144 x 144", "216 x 108"}));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // One tolerance serves all pages; it is the JPEG page that needs it.
        EXPECT_LE(MeanDifference(Drawing(pdf, page), Drawing(peer, page)), 1.0);
    }
}

TEST_F(ConverterDocuments, ADamagedDocumentMakesNoPdfAndSaysWhy) {
    // A whole PDF of six pages, and a whole TIFF of two pages.
    const fs::path ps = scratch_ / "six.ps";
    std::ofstream(ps) << "%!PS\n/Helvetica findfont 10 scalefont setfont\n"
                         "1 1 6 { /page exch def 0 1 59 { /line exch def 72 740 line 12 mul sub "
                         "moveto (Page ) show page 3 string cvs show ( line ) show line 3 string "
                         "cvs show } for showpage } for\n";
    const fs::path pdf = scratch_ / "six.pdf";
    // Uncompressed page contents make the file large enough for the cut at 4000 bytes to fall
    // inside it, which the size check below confirms.
    MustRun({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
             "-dCompressPages=false", "-sOutputFile=" + pdf.string(), ps.string()});
    std::ifstream in(pdf, std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 4000u);
    // Without /Root the document has no pages to find.
    std::string rootless = whole;
    // The replacement has the same 5 characters' length, so every offset in the file stays right
    // and the missing key is the only damage. The search can resume at the same place because
    // "/Roox" no longer matches.
    for (std::size_t at = rootless.find("/Root"); at != std::string::npos;
         at = rootless.find("/Root", at))
        rootless.replace(at, 5, "/Roox");
    std::ofstream(scratch_ / "rootless.pdf", std::ios::binary) << rootless;
    // Two pages alike: each page's strips, then its directory.
    const fs::path page = Drawn("page.tif", "tiff24nc");
    const fs::path tiff = scratch_ / "two.tif";
    MustRun({"tiffcp", "-c", "lzw", page.string(), page.string(), tiff.string()});
    const std::size_t tiffSize = fs::file_size(tiff);
    struct Case {
        const char* what;
        fs::path file;
        std::string reason;  // what the converter's line says after the file's name
    };
    // The damaged files are written while this array is built. Three quarters of the two-page TIFF
    // leaves the first page whole and ends within the second, which is why the reason names page
    // 2. The short one ends before the directory that its header points to.
    const Case cases[] = {
        {"a PDF cut to 4000 bytes", Cut(pdf, scratch_ / "cut.pdf", 4000), "the PDF is damaged: "},
        {"a PDF without /Root", scratch_ / "rootless.pdf", "the PDF is damaged: "},
        {"a TIFF of two pages cut in the second", Cut(tiff, scratch_ / "cut.tif", tiffSize * 3 / 4),
         "the TIFF cannot be converted: page 2 cannot be read: "},
        {"a TIFF cut before its first directory", Cut(tiff, scratch_ / "short.tif", 900),
         "the TIFF cannot be converted: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The peers agree that the document is not whole.
        if (c.file.extension() == ".pdf")
            EXPECT_NE(Run({"qpdf", "--check", c.file.string()}).exitCode, 0);
        else
            EXPECT_NE(Run({"tiffinfo", "-D", c.file.string()}).exitCode, 0);
        const fs::path output = scratch_ / (c.file.stem().string() + "-out.pdf");
        const Platform::ProgramResult run = Convert(c.file, output);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string said = "ps2pdf: " + c.file.filename().string() + ": " + c.reason;
        // Searching backwards from position 0 can match only there, so this asks whether the
        // output starts with the text. What follows the reason is left open, as it depends on the
        // damage.
        EXPECT_EQ(run.output.rfind(said, 0), 0u) << run.output;
        // A failed conversion must not leave even a partial file, which a caller could take for a
        // result.
        EXPECT_FALSE(fs::exists(output));
    }
    // What Ghostscript says of the damage is the reason given.
    const Platform::ProgramResult gs =
        Run({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=nullpage",
             (scratch_ / "rootless.pdf").string()});
    const std::size_t mark = gs.output.find("**** Error: ");
    ASSERT_NE(mark, std::string::npos) << gs.output;
    // "**** Error: " has 12 characters, so the text starts at mark + 12 and runs to the line end.
    // With mark at 0 and the line end at 40, substr(12, 28) takes the 28 characters between them.
    const std::string damage = gs.output.substr(mark + 12, gs.output.find('\n', mark) - mark - 12);
    EXPECT_NE(Convert(scratch_ / "rootless.pdf", scratch_ / "x.pdf").output.find(damage),
              std::string::npos)
        << damage;
    // The whole ones convert.
    EXPECT_EQ(Convert(pdf, scratch_ / "six-out.pdf").exitCode, 0);
    EXPECT_EQ(PageSizes(scratch_ / "six-out.pdf").size(), 6u);
    EXPECT_EQ(Convert(tiff, scratch_ / "two-tif-out.pdf").exitCode, 0);
    EXPECT_EQ(PageSizes(scratch_ / "two-tif-out.pdf").size(), 2u);
}

TEST_F(ConverterDocuments, ATextIsLaidOutOnLetterPages) {
    const fs::path text = scratch_ / "notes.txt";
    std::string lines;
    // 70 lines fill one page of 60 and leave 10 for a second, so the page break itself is tested.
    for (int i = 1; i <= 70; ++i)
        lines += "Line " + std::to_string(i) + "\n";
    std::ofstream(text) << lines;
    const fs::path pdf = scratch_ / "notes.pdf";
    const Platform::ProgramResult run = Convert(text, pdf);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // 60 lines a page: two pages, both US Letter (8.5 x 11 inches), whatever the system's paper.
    EXPECT_EQ(PageSizes(pdf), (std::vector<std::string>{"612 x 792", "612 x 792"}));
    const std::string first = Run({"pdftotext", "-f", "1", "-l", "1", pdf.string(), "-"}).output;
    EXPECT_NE(first.find("Line 1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Line 60"), std::string::npos) << first;
    EXPECT_EQ(first.find("Line 61"), std::string::npos) << first;
}

}  // namespace
