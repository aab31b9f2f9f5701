// The converters' page preprocessing through pdfcore page-objects, beside mutool draw of the
// same pages at 144 dpi: a cairo page of 5,000 small images in one run (the clustering of a
// long group) and a 50-page LibreOffice Writer document of text and ruled tables; each run
// once under /usr/bin/time -v (time and peak memory; ratios below 1 mean pdfcore is faster).

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

// Full path into the build tree, so the pdfcore of this build is measured, whereas mutool is given
// by bare name.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// 5,000 images of 4 x 4 pixels in a grid of 3-unit steps, drawn one after another.
std::string ImagesSample() {
    // The sample is built once and kept: if the file exists it is returned as it stands. After a
    // change to the drawing below, the old file must be deleted or the name changed, or the runs
    // go on measuring the old page.
    const fs::path pdf = BenchPrograms::DataFolder() / "page-objects-images-5000.pdf";
    if (fs::exists(pdf))
        return pdf.string();
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_t* paint = cairo_create(tile);
    cairo_set_source_rgb(paint, 0.2, 0.5, 0.8);
    cairo_paint(paint);
    cairo_destroy(paint);
    for (int i = 0; i < 5000; ++i) {
        // Save and restore undo the translation after each image; without them the offsets would
        // add up and push later images off the page.
        cairo_save(cr);
        // A hundred images to a row, fifty rows. Image 0 lies at (20, 20), image 101 at (25.5, 34)
        // and the last, 4999, at (564.5, 706), so all stay inside the 612 x 792 page.
        cairo_translate(cr, 20 + (i % 100) * 5.5, 20 + (i / 100) * 14.0);
        cairo_set_source_surface(cr, tile, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(tile);
    // The context holds a reference to the surface, so it goes first; destroying the surface then
    // drops the last one, which makes cairo finish the PDF before the path is returned.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pdf.string();
}

// 50 pages of LibreOffice Writer: paragraphs and a ruled table of 6 x 4 cells on every page.
std::string WriterSample(std::string& error) {
    // Reused by name like the images sample, so LibreOffice is needed only when the file is
    // absent.
    const fs::path pdf = BenchPrograms::DataFolder() / "page-objects-writer-50.pdf";
    if (fs::exists(pdf))
        return pdf.string();
    Core::Testing::ScratchFolder scratch;
    const fs::path fodt = scratch / "pages.fodt";
    std::ofstream out(fodt);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
           "<office:automatic-styles><style:style style:name=\"C\" style:family=\"table-cell\">"
           "<style:table-cell-properties fo:border=\"0.5pt solid #000000\"/></style:style>"
           "<style:style style:name=\"Break\" style:family=\"paragraph\">"
           "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
           "</office:automatic-styles><office:body><office:text>";
    for (int page = 0; page < 50; ++page) {
        // The Break style starts a new page before this heading, which keeps each round's
        // paragraphs and table apart from the previous round's.
        out << "<text:p text:style-name=\"Break\">Page " << page + 1 << "</text:p>";
        for (int p = 0; p < 8; ++p)
            out << "<text:p>Paragraph " << p << " of page " << page + 1
                << " runs on for a while so that it fills a line or two of the page with "
                   "words that the converters place as text ranges.</text:p>";
        out << "<table:table table:name=\"T" << page
            << "\"><table:table-column table:number-columns-repeated=\"4\"/>";
        for (int r = 0; r < 6; ++r) {
            out << "<table:table-row>";
            for (int c = 0; c < 4; ++c)
                out << "<table:table-cell table:style-name=\"C\"><text:p>r" << r << "c" << c
                    << "</text:p></table:table-cell>";
            out << "</table:table-row>";
        }
        out << "</table:table>";
    }
    out << "</office:text></office:body></office:document>\n";
    // Closed here so that buffered text reaches the disk before the converter reads it.
    out.close();
    // An empty result signals failure to RunTool, which reports the text left in error.
    if (!BenchPrograms::OfficeToPdf(fodt, pdf, scratch, error))
        return {};
    return pdf.string();
}

using Command = std::function<std::vector<std::string>(const std::string& pdf)>;

// Fetches the sample before the loop, so building it is never timed, then reports the time
// RunTimed measured for the child program. Any sample name other than "images" selects the Writer
// document.
void RunTool(benchmark::State& state, const std::string& sample, const std::string& name,
             const Command& command) {
    std::string error;
    const std::string pdf = sample == "images" ? ImagesSample() : WriterSample(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        if (!RunTimed(command(pdf), scratch / "time.txt", measure)) {
            state.SkipWithError((name + " failed").c_str());
            // SkipWithError doesn't leave the loop by itself; returning also keeps a failed run
            // out of Measures.
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    // Sample and tool together form the key, such as "imagesmutool", so the two samples never
    // share a reference.
    Measures()[sample + name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    // Without a stored mutool run of the same sample, for instance when a filter left it out, the
    // ratio is omitted. 2 s against mutool's 4 s gives 0.5.
    const auto other = Measures().find(sample + "mutool");
    if (name == "pdfcore" && other != Measures().end() && other->second.seconds > 0)
        state.counters["time_vs_mutool"] = measure.seconds / other->second.seconds;
}

void BM_ImagesMutoolDraw(benchmark::State& state) {
    RunTool(state, "images", "mutool", [](const std::string& pdf) {
        // Pages are rendered and encoded as PNG, but the output is discarded, so no image files
        // are stored.
        return std::vector<std::string>{"mutool", "draw",      "-q", "-r",  "144",
                                        "-o",     "/dev/null", "-F", "png", pdf};
    });
}
void BM_ImagesPdfcorePageObjects(benchmark::State& state) {
    RunTool(state, "images", "pdfcore", [](const std::string& pdf) {
        // The images sample has one page, so "1" covers the same work as mutool's run, which names
        // no pages and draws them all.
        return std::vector<std::string>{kPdfcore, "page-objects", pdf, "1"};
    });
}
void BM_WriterMutoolDraw(benchmark::State& state) {
    RunTool(state, "writer", "mutool", [](const std::string& pdf) {
        return std::vector<std::string>{"mutool", "draw",      "-q", "-r",  "144",
                                        "-o",     "/dev/null", "-F", "png", pdf};
    });
}
void BM_WriterPdfcorePageObjects(benchmark::State& state) {
    RunTool(state, "writer", "pdfcore", [](const std::string& pdf) {
        return std::vector<std::string>{kPdfcore, "page-objects", pdf, "all"};
    });
}
// Benchmarks run in the order registered, so each mutool run must stay ahead of the pdfcore run
// that looks up its time.
BENCHMARK(BM_ImagesMutoolDraw)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImagesPdfcorePageObjects)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterMutoolDraw)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterPdfcorePageObjects)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
