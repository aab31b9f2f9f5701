// Image XObjects and inline images per megapixel: loading an image XObject through the
// repository (reading, Flate with the PNG predictors, or JPEG decoding into samples), drawing it
// scaled onto a page raster, and an inline image read and written back; beside `pdfimages`
// extracting the same image from the same file into a PPM (a whole process, so an upper bound
// of its decoding). Forms: drawing one again at the same scale from its cached raster against
// painting its content each time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_factory.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/codecs/flate_compress.h"
#include "engine/syntax/codecs/malloc_buffer.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace {

namespace fs = std::filesystem;

// Measures image and form handling inside the process, with pdfimages as an outside comparison for
// loading. GetSamples writes two one-page PDFs holding the same picture, one with Flate and one
// with JPEG data; the load, draw and pdfimages benchmarks read these. The inline image and form
// benchmarks build their objects in memory over a PDFFile that loads nothing. Setup stands before
// each timed loop, so the loops hold just the work being compared.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
// 1600 * 1200 = 1,920,000 pixels, or 1.92 megapixels; the load and pdfimages rates are computed
// from it.
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Binary mode and stream buffer iterators keep each byte as it is, which compressed data needs.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a complete PDF by hand around one image. The entries hold what differs between the
// samples, such as filter and colour space; data is the already encoded stream.
std::string OnePagePdf(const std::string& entries, const std::string& data) {
    std::string pdf = "%PDF-1.5\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        // The offset is taken before the object is appended, and the list's new size is its
        // number, so the first call makes object 1. The references in the bodies below therefore
        // depend on the order of the calls.
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const std::string content = "q 400 0 0 300 0 0 cm /Im0 Do Q";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The image becomes object 4, the number under which the benchmarks fetch it, and the content
    // stream object 5.
    object(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Resources << /XObject << "
        "/Im0 4 0 R >> >> /Contents 5 0 R >>");
    // Length counts the data alone; the line break before endstream is not part of it.
    object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) + " /Height " +
           std::to_string(kHeight) + " " + entries + " /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + data + "\nendstream");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    const size_t xref = pdf.size();
    // Six entries: the free entry for object 0 and the five objects written above. Another object
    // would need both this count and the trailer's Size raised.
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: ten digits, a blank, five digits, a
        // blank, the letter n, a blank and the line feed. Readers find an entry by multiplying its
        // number by that size.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// The sample files, made once: a plasma picture by ImageMagick, as JPEG and as raw RGB that
// is stored with Flate over PNG Paeth rows.
struct Samples {
    fs::path flate;
    fs::path jpeg;
};

// The files stay in the build folder and later runs reuse them when both exist. After a change to
// the size constants or to OnePagePdf they must be deleted, or the old ones are measured.
const Samples& GetSamples() {
    static const Samples samples = [] {
        const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
        fs::create_directories(folder);
        Samples made{folder / "x-object-flate.pdf", folder / "x-object-jpeg.pdf"};
        if (fs::exists(made.flate) && fs::exists(made.jpeg))
            return made;
        const fs::path source = folder / "x-object-source.png";
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        // The fixed seed makes the random plasma picture repeatable, so its compressed size does
        // not change from one build folder to another.
        BenchPrograms::RunChecked({"convert", "-seed", "11", "-size", size, "plasma:fractal",
                                   "-depth", "8", source.string()});
        BenchPrograms::RunChecked(
            {"convert", source.string(), "-quality", "85", (folder / "x-object.jpg").string()});
        // Raw RGB without a header: 1600 * 1200 * 3 = 5,760,000 bytes, which the row loop below
        // cuts up by offset alone.
        BenchPrograms::RunChecked({"convert", source.string(), "-depth", "8",
                                   "rgb:" + (folder / "x-object.rgb").string()});
        const std::string rgb = ReadFile(folder / "x-object.rgb");
        std::string rows;
        const size_t stride = size_t{kWidth} * 3;
        // Each row becomes 4,801 bytes, one filter byte and 4,800 sample bytes. The filter byte is
        // 0 in every row, so the samples themselves are stored unchanged before compression.
        for (size_t y = 0; y < kHeight; ++y) {
            rows.push_back('\0');  // PNG "None" rows keep the file simple to make
            rows.append(rgb, y * stride, stride);
        }
        Core::MallocBuffer compressed;
        Core::FlateCompress({reinterpret_cast<const uint8_t*>(rows.data()), rows.size()},
                            compressed);
        // Predictor 15 tells the decoder that each row begins with its own filter byte. Colors and
        // Columns give it the row length, so they must agree with the stride used above.
        std::ofstream(made.flate, std::ios::binary) << OnePagePdf(
            "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode "
            "/DecodeParms << /Predictor 15 /Colors 3 /Columns " +
                std::to_string(kWidth) + " >>",
            std::string(reinterpret_cast<const char*>(compressed.Data()), compressed.Size()));
        // The JPEG file goes in as it is, since DCTDecode takes a whole JPEG stream.
        std::ofstream(made.jpeg, std::ios::binary)
            << OnePagePdf("/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                          ReadFile(folder / "x-object.jpg"));
        return made;
    }();
    return samples;
}

// Ties start-up and shutdown of the PDF core to an object's lifetime, so that a static instance
// starts it once and ends it at program exit.
class Engine {
public:
    Engine() { Core::PDFCore::Initialize(nullptr, "1", u"Vorla PDF"); }
    ~Engine() { Core::PDFCore::Shutdown(); }
};

void LoadImage(benchmark::State& state, const fs::path& pdf) {
    // Static because the library may call a benchmark function several times while it looks for a
    // suitable iteration count.
    static Engine engine;
    Core::PDFFile file;
    file.Load(pdf);
    for (auto _ : state) {
        // A new repository in each pass, so an image held by the previous pass's repository is not
        // handed out again. The file is loaded just once, before the loop, and that is not timed.
        Core::Repository repository(file, std::make_shared<Core::XObjectFactory>());
        Core::PDFObjectReference reference(4, 0);
        // The cast gives null when object 4 is missing or is no image; the check below tests that
        // first, before it asks for the decoded samples.
        auto image =
            std::dynamic_pointer_cast<Core::XObjectImage>(repository.GetXObject(&reference));
        if (image == nullptr || image->GetDecodedImage()->GetDataSize() <= 0)
            state.SkipWithError("the image did not load");
        benchmark::DoNotOptimize(image);
    }
    // The rate divides the total megapixels by the elapsed time: 10 passes in 0.5 s give 19.2 /
    // 0.5 = 38.4 MP/s.
    state.counters["MP/s"] =
        benchmark::Counter(kMegapixels * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_LoadFlateImage(benchmark::State& state) {
    LoadImage(state, GetSamples().flate);
}

void BM_LoadJpegImage(benchmark::State& state) {
    LoadImage(state, GetSamples().jpeg);
}

// Each pass starts a new process and writes to the same prefix, so the files do not pile up.
// Without the -j option pdfimages decodes JPEG data as well, instead of copying it out.
void Pdfimages(benchmark::State& state, const fs::path& pdf) {
    const fs::path prefix = pdf.parent_path() / "x-object-extracted";
    for (auto _ : state)
        BenchPrograms::RunChecked({"pdfimages", pdf.string(), prefix.string()});
    state.counters["MP/s"] =
        benchmark::Counter(kMegapixels * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PdfimagesFlate(benchmark::State& state) {
    Pdfimages(state, GetSamples().flate);
}

void BM_PdfimagesJpeg(benchmark::State& state) {
    Pdfimages(state, GetSamples().jpeg);
}

// The loaded image drawn scaled down onto an 800 x 600 page raster, its display raster made
// at the first drawing and kept.
void BM_DrawImage(benchmark::State& state) {
    static Engine engine;
    Core::PDFFile file;
    file.Load(GetSamples().flate);
    Core::Repository repository(file, std::make_shared<Core::XObjectFactory>());
    Core::PDFObjectReference reference(4, 0);
    Core::GraphicsParameters params;
    // An image fills the unit square, so this matrix stretches it to 800 x 600, half the sample's
    // width and height.
    params.ctm = Math::Matrix::MatrixFromCoefficients(800, 0, 0, 600, 0, 0);
    Core::RasterImage element("Im0", repository.GetXObject(&reference), params);
    auto raster = std::make_shared<Graphics::CairoImage>(800, 600, 1);
    Graphics::CairoSurface surface(*raster);
    // Turns PDF's upward y axis into the raster's downward one: y = 0 lands on 600, the bottom
    // edge, and y = 600 on 0.
    surface.Transform() = Math::Matrix::MatrixFromCoefficients(1, 0, 0, -1, 0, 600);
    Core::DrawContext context(&surface, Math::Rectangle(), false);
    Core::CancelFlag cancel(false);
    for (auto _ : state)
        element.Draw(&context, cancel);
}

// A 256 x 256 RGB inline image with Flate data, read and written back.
void BM_InlineImageRoundTrip(benchmark::State& state) {
    std::string samples(256 * 256 * 3, '\0');
    // 768 is the byte length of one row, 256 * 3. Since 768 * 7 is a multiple of 256, the first
    // term alone would repeat the same row; i / 768 adds the row number, so byte 0 starts with 0
    // and byte 768 with 1.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i * 7 + i / 768) & 0xFF);
    Core::MallocBuffer compressed;
    Core::FlateCompress({reinterpret_cast<const uint8_t*>(samples.data()), samples.size()},
                        compressed);
    const std::string data(reinterpret_cast<const char*>(compressed.Data()), compressed.Size());
    Core::PDFObjectDictionary dictionary;
    // These are the short keys and names that PDF allows in inline images: W for Width, BPC for
    // BitsPerComponent, Fl for FlateDecode.
    dictionary.SetObject("W", Core::PDFObjectInt(256));
    dictionary.SetObject("H", Core::PDFObjectInt(256));
    dictionary.SetObject("BPC", Core::PDFObjectInt(8));
    dictionary.SetObject("CS", Core::PDFObjectName("RGB"));
    dictionary.SetObject("F", Core::PDFObjectName("Fl"));
    Core::PDFFile file;
    Core::Repository repository(file, std::make_shared<Core::XObjectFactory>());
    Core::PageResources resources(&repository);
    for (auto _ : state) {
        // Image, context and buffer are made anew in each pass, so construction is part of the
        // time and the output starts empty.
        Core::InlineImage image(dictionary, data, resources, Core::GraphicsParameters(), file);
        Core::ContentWriteContext context;
        Core::CMemory_Output_Buffer out;
        image.WriteContent(out, resources, context, file);
        benchmark::DoNotOptimize(out.GetPosition());
    }
    // Counts the 196,608 uncompressed bytes per pass, not the smaller Flate data, so the
    // throughput does not depend on how well the pattern compresses.
    state.SetBytesProcessed(static_cast<int64_t>(samples.size()) * state.iterations());
}

// A form of 200 small inline images drawn again at the same scale: from the cached raster, or
// by painting the content each time.
void DrawForm(benchmark::State& state, bool cached) {
    Core::PDFFile file;
    Core::Repository repository(file, std::make_shared<Core::XObjectFactory>());
    Core::PageResources resources(&repository);
    Core::PDFObjectDictionary dictionary;
    dictionary.SetObject("W", Core::PDFObjectInt(16));
    dictionary.SetObject("H", Core::PDFObjectInt(16));
    dictionary.SetObject("BPC", Core::PDFObjectInt(8));
    // 256 bytes are 16 * 16 pixels at 8 bits with one component each.
    const std::string samples(256, '\x40');
    Core::XObjectForm form;
    form.bbox = Math::Rectangle(0, 400, 400, 0);
    form.content = std::make_shared<Core::PageElementSequence>();
    for (int i = 0; i < 200; ++i) {
        Core::GraphicsParameters params;
        // Places the images edge to edge, 20 to a row: i = 37 is column 17 of row 1, at (340, 20).
        // The 200 images fill ten rows, 400 x 200 of the form's area.
        params.ctm = Math::Matrix::MatrixFromCoefficients(
            20, 0, 0, 20, static_cast<float>(i % 20 * 20), static_cast<float>(i / 20 * 20));
        // The sequence takes ownership of each element, and the form holds the sequence.
        form.content->Append(
            std::make_unique<Core::InlineImage>(dictionary, samples, resources, params, file));
    }
    auto raster = std::make_shared<Graphics::CairoImage>(400, 400, 1);
    Graphics::CairoSurface surface(*raster);
    Core::DrawContext context(&surface, Math::Rectangle(), cached);
    Core::CancelFlag cancel(false);
    for (auto _ : state) {
        // Saving and restoring around each drawing keeps a transform or clip set by the form from
        // carrying over into the next pass, which has to draw at the same scale.
        surface.SaveState();
        form.Draw(&context, Core::GraphicsParameters(), cancel);
        surface.RestoreState();
    }
}

void BM_FormCachedRedraw(benchmark::State& state) {
    DrawForm(state, true);
}

void BM_FormDirectRedraw(benchmark::State& state) {
    DrawForm(state, false);
}

}  // namespace

// Wall time is needed for the pdfimages runs, whose work happens in a child process that this
// process's CPU time would leave out. The load benchmarks use it as well, so the rates can be
// compared.
BENCHMARK(BM_LoadFlateImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfimagesFlate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadJpegImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfimagesJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
// From here on the work is done in this process, so the default CPU time is kept.
BENCHMARK(BM_DrawImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InlineImageRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormCachedRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormDirectRedraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
