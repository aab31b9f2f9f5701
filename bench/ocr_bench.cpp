// The OCR engine's passes on an A4 page of prose at 300 dpi (2480 x 3508, P5) set by reportlab
// and rendered by pdftoppm: reading and thresholding in process, the segmentation (box scan,
// cleanup, text lines, pitch) and the whole driver in process, `pdfcore ocr --stage threshold`
// as a program beside netpbm's `pamthreshold -simple`, and `pdfcore ocr` beside tesseract on the
// same file, the page at 150 dpi, a dithered photograph at 150 dpi and pages of uniform noise
// 1,000 and 2,000 pixels square, with the time, pages per second and peak memory of each
// program. Beside them: a page of Russian text
// (no recogniser knows Cyrillic, so every box is searched for cuts) against the same page in
// English, a page of barcodes read by `pdfcore ocr --stage boxes` beside `zbarimg`, and the
// English page read with a pattern database of 500 examples learned from two fonts, beside the
// shapes alone, and that page scanned to a 1-bit CCITT PDF read by `pdfcore ocr FILE.pdf 1`
// (decoding, conversion, recognition) beside `pdfimages` followed by `tesseract`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"
#include "ocr/page_driver.h"
#include "ocr/page_segmentation.h"
#include "ocr/pnm.h"
#include "ocr/threshold.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

// Measures the OCR engine inside the process and as a program beside other tools. Each sample
// maker returns the path of something cached in bench-data, or an empty string with `error` set,
// which the benchmark turns into a skip. The program benchmarks run a command through RunTimed,
// give its seconds to the library as manual time and leave the figures in the shared Measures()
// map. A later run looks up its reference there by key and reports a ratio. Registration order
// therefore matters: when the reference has not run, for instance because a filter left it out,
// the ratio is simply absent.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
// The scripts are found relative to the fixtures folder, so they are used from the source tree and
// need no installation.
const std::string kPageMaker = std::string(VORLA_FIXTURES_DIR) + "/../ocr/page_maker.py";
const std::string kBarcodeMaker = std::string(VORLA_FIXTURES_DIR) + "/../ocr/barcode_maker.py";
const std::string kTeacher = std::string(VORLA_FIXTURES_DIR) + "/../ocr/db_teacher.py";

// Sixty lines of prose in DejaVu Sans 10 pt on A4, rendered at 300 or 150 dpi, made once into
// bench-data.
std::string ProsePage(std::string& error, int dpi = 300) {
    // The resolution is part of the name, so the 300 and 150 dpi pages are cached side by side. A
    // new text or layout takes effect only after the cached file is deleted.
    const fs::path page =
        BenchPrograms::DataFolder() / ("ocr-prose-a4-" + std::to_string(dpi) + ".pgm");
    if (fs::exists(page)) {
        return page.string();
    }
    Core::Testing::ScratchFolder scratch;
    const char* words[] = {"recognition", "of",     "the",  "page", "quickly", "brown",
                           "foxes",       "jumped", "over", "lazy", "dogs",    "while",
                           "12,345.67",   "pages",  "were", "read", "by",      "Vorla"};
    std::ofstream lines(scratch / "lines.txt");
    for (int line = 0; line < 60; ++line) {
        std::string text;
        for (int w = 0; w < 11; ++w) {
            text += std::string(w ? " " : "") + words[(line * 7 + w * 5) % 18];
        }
        lines << text << "\n";
    }
    // Flushes the text to disk before the page maker, a separate process, reads it; the stream
    // would otherwise stay open until the function returns.
    lines.close();
    try {
        // The maker is given the path without an extension, and the result is picked up below as
        // page.pgm. RunChecked reports a failure by throwing.
        BenchPrograms::RunChecked({"/usr/bin/python3", kPageMaker, (scratch / "lines.txt").string(),
                                   (scratch / "page").string(), "DejaVuSans", "10",
                                   std::to_string(dpi), "pdftoppm", "--leading", "12"});
    } catch (const std::exception& e) {
        error = std::string("cannot make the page: ") + e.what();
        return {};
    }
    // The page is built in the scratch folder and copied only when complete, so a failed attempt
    // leaves nothing that the exists() test would later accept.
    fs::copy_file(scratch / "page.pgm", page, fs::copy_options::overwrite_existing);
    return page.string();
}

// The reading of the file is part of the timed work here, unlike in SegmentPage and WholePage,
// which load the page with the clock paused.
void ReadAndThreshold(benchmark::State& state) {
    std::string error;
    const std::string page = ProsePage(error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        // A new reader and map for each pass, so that every pass starts from the grey page and not
        // from pixels already thresholded.
        Ocr::PnmReader reader;
        Ocr::pixmap map;
        if (reader.Read(page.c_str(), &map) < 0) {
            state.SkipWithError("cannot read the page");
            return;
        }
        // The threshold comes from the whole page, so it must be known before threshold_image can
        // apply it.
        const int32_t t = Ocr::otsu_threshold(map.p, map.x, map.x, map.y, 0);
        Ocr::threshold_image(map.p, map.x, map.x, map.y, t);
        // Makes a pixel of the result observable, so the optimiser cannot drop the work that
        // produced it.
        benchmark::DoNotOptimize(map.p[0]);
        // The pixels belong to the caller after Read. Without this each pass would leak a page of
        // 8.7 million pixels.
        std::free(map.p);
    }
    // The size of the 300 dpi page, 8.69984 million pixels, written as a constant. It has to
    // follow any change of ProsePage's default resolution. It is a plain figure, not a rate.
    state.counters["Mpixel"] = 2480.0 * 3508.0 / 1e6;
}
BENCHMARK(ReadAndThreshold)->Unit(benchmark::kMillisecond);

// A job holding the page, current while it lives; false when the page cannot be read.
bool LoadPage(const std::string& page, Ocr::JobHolder& job) {
    // The pixels go straight into the job, where threshold_page and image_to_text find them. The
    // reader is made quiet because failure is already told by the negative result.
    Ocr::PnmReader reader;
    reader.SetQuiet(true);
    return reader.Read(page.c_str(), &job->image) >= 0;
}

// Times the segmentation alone: loading and thresholding are done before the clock resumes.
void SegmentPage(benchmark::State& state) {
    std::string error;
    const std::string page = ProsePage(error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    int32_t boxes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh job for each pass, so boxes found in one never reach the next. `current` is
        // declared after `job` and is therefore destroyed first, while the job it refers to still
        // exists. Both end after ResumeTiming, so their teardown is counted in the pass.
        Ocr::JobHolder job;
        Ocr::CurrentJob current(job.get());
        if (!LoadPage(page, job)) {
            state.SkipWithError("cannot read the page");
            return;
        }
        // Prepares the black and white page that the timed call works on; its cost belongs to
        // ReadAndThreshold.
        Ocr::threshold_page(job.get());
        state.ResumeTiming();
        boxes = Ocr::segment_page(job.get());
        benchmark::DoNotOptimize(boxes);
    }
    // The count of the last pass. The input never changes, so a different number after a change to
    // the engine means different results, not only a different speed.
    state.counters["boxes"] = boxes;
}
BENCHMARK(SegmentPage)->Unit(benchmark::kMillisecond);

// Times everything after the loading. The page is handed over in grey, without the threshold_page
// call of SegmentPage.
void WholePage(benchmark::State& state) {
    std::string error;
    const std::string page = ProsePage(error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    int32_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Ocr::JobHolder job;
        Ocr::CurrentJob current(job.get());
        if (!LoadPage(page, job)) {
            state.SkipWithError("cannot read the page");
            return;
        }
        state.ResumeTiming();
        // Zero means success; any other result ends the benchmark as skipped, so a failed run is
        // not reported as a fast one.
        if (Ocr::image_to_text(job.get(), nullptr, nullptr) != 0) {
            state.SkipWithError("the driver failed");
            return;
        }
        // The function takes no job, so it is called within the pass, while `current` still
        // stands.
        lines = Ocr::output_line_count();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(WholePage)->Unit(benchmark::kMillisecond);

// A dithered photograph on A4 at 150 dpi (netpbm's elliptic ramp through pamditherbw): specks
// over the whole page and no text.
std::string DitheredPage(std::string& error) {
    const fs::path page = BenchPrograms::DataFolder() / "ocr-dithered-a4-150.pbm";
    if (fs::exists(page)) {
        return page.string();
    }
    try {
        // The path is passed as "$0" of the script and not pasted into its text, so blanks or
        // quotes in it need no escaping. 1240 x 1754 is A4 at 150 dpi.
        BenchPrograms::RunChecked({"sh", "-c",
                                   R"(pgmramp -ellipse 1240 1754 | pamditherbw | pamtopnm > "$0")",
                                   page.string()});
    } catch (const std::exception& e) {
        // The shell creates the output file before the programs run, and this one lies in
        // bench-data itself. It must go on failure, or the next run would take the remains for a
        // finished page.
        fs::remove(page);
        error = std::string("cannot make the dithered page: ") + e.what();
        return {};
    }
    return page.string();
}

// A page of uniform grey noise, `side` pixels square, from the xorshift generator that the
// driver's test of 2,000 pixels uses: some 200,000 specks at that size, most of them boxes.
std::string NoisePage(int32_t side, std::string& error) {
    const fs::path page =
        BenchPrograms::DataFolder() / ("ocr-noise-" + std::to_string(side) + ".pgm");
    if (fs::exists(page)) {
        return page.string();
    }
    // The cast widens the product before it is formed, so a large side does not overflow 32 bits.
    std::vector<char> pixels(static_cast<size_t>(side) * side);
    // The seed must not be zero: the shifts and exclusive ors below would turn zero into zero for
    // ever and the page would be one flat tone. Being fixed, it gives the same noise in every
    // build folder.
    uint32_t state = 2463534242u;
    for (char& pixel : pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Takes the top 8 of the 32 bits. The first step yields 0x2B1F4D63, so the first pixel is
        // 0x2B, or 43.
        pixel = static_cast<char>(state >> 24);
    }
    std::ofstream out(page, std::ios::binary);
    // A P5 file is a short text header followed at once by one byte per pixel, hence the binary
    // mode. For a side of 1000 the header holds "1000 1000" and the maximum 255.
    out << "P5\n" << side << " " << side << "\n255\n";
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // One test is enough for opening, header and pixels, because a stream that has failed stays
    // failed.
    if (!out) {
        error = "cannot write the noise page";
        return {};
    }
    return page.string();
}

// Turns a page name from the registration table into a file. "noise1000" gives substr(5) = "1000"
// and so a side of 1000; a name starting with "noise" must go on with digits, or stoi throws. Any
// name not recognised falls through to the 300 dpi prose.
std::string TextBenchPage(const std::string& name, std::string& error) {
    if (name == "dithered") {
        return DitheredPage(error);
    }
    if (name.rfind("noise", 0) == 0) {
        return NoisePage(std::stoi(name.substr(5)), error);
    }
    return ProsePage(error, name == "prose150" ? 150 : 300);
}

// The common shape of the program benchmarks: get the sample, build the command once, run it per
// pass, then store the figures and compare. Making the sample lies outside the loop and is not
// measured.
void ReadTextWith(benchmark::State& state, const std::string& tool, const std::string& name) {
    std::string error;
    const std::string page = TextBenchPage(name, error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    // With `sh -c` the first argument after the script is "$0", the next "$1". The pdfcore script
    // therefore finds the program in "$0" and the page in "$1", while the tesseract script, which
    // names its program itself, has the page in "$0".
    const std::vector<std::string> command =
        tool == "pdfcore"
            ? std::vector<std::string>{"sh",     "-c", R"("$0" ocr "$1" > "$2")",
                                       kPdfcore, page, (scratch / "out.txt").string()}
            : std::vector<std::string>{"sh", "-c", R"(tesseract "$0" - --psm 4 > "$1" 2>/dev/null)",
                                       page, (scratch / "out.txt").string()};
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure)) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
        // Hands over the time RunTimed measured for the command, so the work of starting it and
        // reading its report stays out of the result.
        state.SetIterationTime(measure.seconds);
    }
    // Stored only after all passes succeeded. The key joins page and tool, as in
    // "textprose300tesseract", so each ratio below compares two readings of the same page.
    Measures()["text" + name + tool] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    // Guards the division for a run too short to register on the timer.
    state.counters["pages_per_s"] = measure.seconds > 0 ? 1.0 / measure.seconds : 0;
    if (tool == "pdfcore") {
        // A value below 1 means pdfcore was faster: 2 s against 4 s gives 0.5. It uses the figures
        // left by the last pass of each tool, not the mean that the library prints.
        const auto found = Measures().find("text" + name + "tesseract");
        if (found != Measures().end() && found->second.seconds > 0) {
            state.counters["time_vs_tesseract"] = measure.seconds / found->second.seconds;
        }
    }
}
// Each page read by tesseract and then by pdfcore, whose ratio needs tesseract's figure; the
// large noise page runs once, as one reading of it takes seconds.
const bool kReadTextRegistered = [] {
    // One row per sample: the ending of the benchmark's name, the name that TextBenchPage
    // understands, and the number of passes.
    struct Page {
        const char* suffix;
        const char* page;
        int iterations;
    };
    constexpr Page kPages[] = {{"", "prose300", 2},
                               {"150", "prose150", 2},
                               {"Dithered", "dithered", 2},
                               {"Noise1000", "noise1000", 2},
                               {"Noise2000", "noise2000", 1}};
    for (const Page& page : kPages) {
        // The order of this list puts tesseract directly before pdfcore for each page, so its
        // figure is in Measures() when pdfcore looks for it.
        for (const char* tool : {"tesseract", "pdfcore"}) {
            const std::string label = std::string(tool) == "pdfcore" ? "Pdfcore" : "Tesseract";
            // Yields names such as "ReadTextWith/TesseractNoise1000"; the empty suffix of the
            // first row gives plain "ReadTextWith/Pdfcore". The tool and page go in as strings
            // because the benchmark runs from main, long after this loop.
            benchmark::RegisterBenchmark(("ReadTextWith/" + label + page.suffix).c_str(),
                                         ReadTextWith, std::string(tool), std::string(page.page))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(page.iterations);
        }
    }
    // The value itself is not used. Initialising the constant is what runs the lambda, and so
    // registers the benchmarks before main begins.
    return true;
}();

// pdfcore writes the bitmap to the path it is given, while pamthreshold writes to standard output
// and needs a shell to redirect it.
std::vector<std::string> ThresholdCommand(const std::string& tool, const std::string& page,
                                          const fs::path& out) {
    if (tool == "pdfcore") {
        return {kPdfcore, "ocr", page, "--stage", "threshold", "--pbm", out.string()};
    }
    return {"sh", "-c", R"(pamthreshold -simple "$0" > "$1")", page, out.string()};
}

void ThresholdWith(benchmark::State& state, const std::string& tool) {
    std::string error;
    const std::string page = ProsePage(error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        // Each pass writes the same out.pbm again; the scratch folder takes it away at the end.
        if (!BenchPrograms::RunTimed(ThresholdCommand(tool, page, scratch / "out.pbm"),
                                     scratch / "time.txt", measure)) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()["threshold" + tool] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    if (tool == "pdfcore") {
        // The key is the prefix "threshold" followed by the tool's name, exactly as stored above
        // when that tool ran. Renaming the captured argument means renaming it here too.
        const auto found = Measures().find("thresholdpamthreshold");
        if (found != Measures().end() && found->second.seconds > 0) {
            state.counters["time_vs_pamthreshold"] = measure.seconds / found->second.seconds;
        }
    }
}
// The reference first, so that pdfcore's run can report the ratio.
BENCHMARK_CAPTURE(ThresholdWith, Pamthreshold, "pamthreshold")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ThresholdWith, Pdfcore, "pdfcore")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Twenty lines in DejaVu Sans 12 pt at 300 dpi, Russian or English, made once into bench-data.
std::string TextPage(const std::string& language, std::string& error) {
    // The language is part of the file name, so the two pages never replace each other.
    const fs::path page = BenchPrograms::DataFolder() / ("ocr-" + language + "-300.pgm");
    if (fs::exists(page)) {
        return page.string();
    }
    static const char* kRussian[] = {"распознавание", "текста", "на",    "странице",  "быстро",
                                     "читает",        "каждую", "букву", "программа", "слова",
                                     "строки",        "и",      "числа", "видно",     "хорошо"};
    static const char* kEnglish[] = {"recognition", "of",    "text",  "on",      "the",
                                     "page",        "reads", "every", "letter",  "quickly",
                                     "words",       "lines", "and",   "numbers", "well"};
    // Any language other than "russian" gives the English words. Both lists must keep 15 entries,
    // since the index below is taken modulo 15.
    const char** words = language == "russian" ? kRussian : kEnglish;
    Core::Testing::ScratchFolder scratch;
    std::ofstream lines(scratch / "lines.txt");
    for (int line = 0; line < 20; ++line) {
        std::string text;
        for (int w = 0; w < 6; ++w) {
            text += std::string(w ? " " : "") + words[(line * 4 + w * 7) % 15];
        }
        lines << text << "\n";
    }
    // Closed here so that the page maker sees the complete text.
    lines.close();
    try {
        BenchPrograms::RunChecked({"/usr/bin/python3", kPageMaker, (scratch / "lines.txt").string(),
                                   (scratch / "page").string(), "DejaVuSans", "12", "300",
                                   "pdftoppm"});
    } catch (const std::exception& e) {
        error = std::string("cannot make the page: ") + e.what();
        return {};
    }
    fs::copy_file(scratch / "page.pgm", page, fs::copy_options::overwrite_existing);
    return page.string();
}

// `pdfcore ocr` on the page as a program: pages per second and peak memory; the Russian page
// reports its time against the English one's (aim: at most five times).
void ReadLanguage(benchmark::State& state, const std::string& language) {
    std::string error;
    const std::string page = TextPage(language, error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const std::vector<std::string> command = {"sh",     "-c", R"("$0" ocr "$1" > "$2")",
                                              kPdfcore, page, (scratch / "out.txt").string()};
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure)) {
            state.SkipWithError("pdfcore failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    // Filed under "languageenglish" or "languagerussian".
    Measures()["language" + language] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["pages_per_s"] = measure.seconds > 0 ? 1.0 / measure.seconds : 0;
    // Only the Russian run reports a ratio, with the English run as its base; both pages go
    // through the same command, so the difference comes from the page alone.
    if (language == "russian") {
        const auto found = Measures().find("languageenglish");
        if (found != Measures().end() && found->second.seconds > 0) {
            state.counters["time_vs_english"] = measure.seconds / found->second.seconds;
        }
    }
}
BENCHMARK_CAPTURE(ReadLanguage, English, "english")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Registered after the English page, whose figures it needs.
BENCHMARK_CAPTURE(ReadLanguage, Russian, "russian")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Twenty symbols of every kind the decoders know, one below the other at 300 dpi.
std::string BarcodePage(std::string& error) {
    const fs::path page = BenchPrograms::DataFolder() / "ocr-barcodes-300.pgm";
    if (fs::exists(page)) {
        return page.string();
    }
    Core::Testing::ScratchFolder scratch;
    // The command grows by one argument per symbol, written as kind, colon and payload; four
    // rounds of five kinds make the twenty.
    std::vector<std::string> command = {"/usr/bin/python3", kBarcodeMaker,
                                        (scratch / "page").string(), "300"};
    // Every payload differs: zbarimg reports a symbol it saw once only.
    const auto with_check = [](std::string digits) {
        // Appends the check digit of the EAN family. Weights alternate 3 and 1 counted from the
        // right, so the last digit always weighs 3 and the same code serves payloads of different
        // lengths.
        int sum = 0;
        for (size_t k = 0; k < digits.size(); ++k) {
            const int weight = (digits.size() - k) % 2 == 1 ? 3 : 1;
            sum += (digits[k] - '0') * weight;
        }
        // Brings the sum up to the next multiple of ten. "400638133391" sums to 83 and gets 7.
        // "400638133390" sums to 80, where 10 - 0 would be two digits long; the outer modulo makes
        // it 0.
        return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
    };
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        command.push_back("Code128:Vorla 2026-" + n);
        command.push_back("EAN13:" + with_check("40063813339" + n));
        command.push_back("EAN8:" + with_check("963850" + n));
        command.push_back("UPCA:" + with_check("03600029145" + n));
        command.push_back("Code39:CODE39-" + n);
    }
    try {
        BenchPrograms::RunChecked(command);
    } catch (const std::exception& e) {
        error = std::string("cannot make the page: ") + e.what();
        return {};
    }
    fs::copy_file(scratch / "page.pgm", page, fs::copy_options::overwrite_existing);
    return page.string();
}

// Both commands write their findings to `out` as text, which ReadBarcodesWith counts after the
// loop. --raw keeps zbarimg's lines to the bare payloads.
std::vector<std::string> BarcodeCommand(const std::string& tool, const std::string& page,
                                        const fs::path& out) {
    if (tool == "pdfcore") {
        return {"sh", "-c", R"("$0" ocr "$1" --stage boxes > "$2")", kPdfcore, page, out.string()};
    }
    return {"sh", "-c", R"(zbarimg --raw -q "$0" > "$1")", page, out.string()};
}

void ReadBarcodesWith(benchmark::State& state, const std::string& tool) {
    std::string error;
    const std::string page = BarcodePage(error);
    if (page.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        // The redirection empties out.txt at each start, so after the loop it holds the symbols of
        // the last pass only.
        if (!BenchPrograms::RunTimed(BarcodeCommand(tool, page, scratch / "out.txt"),
                                     scratch / "time.txt", measure)) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    // The symbols found: zbarimg writes one payload a line, pdfcore one barcode element a box.
    std::ifstream out(scratch / "out.txt");
    int found = 0;
    for (std::string line; std::getline(out, line);) {
        // The comparison adds 1 or 0 for each line. The total can be set against the twenty
        // symbols on the page, so a fast run that missed some is noticed.
        found += tool == "pdfcore" ? line.find("<barcode") != std::string::npos : !line.empty();
    }
    Measures()["barcodes" + tool] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["symbols"] = found;
    if (tool == "pdfcore") {
        // Present only when the zbarimg benchmark, registered first, has completed.
        const auto zbar = Measures().find("barcodeszbarimg");
        if (zbar != Measures().end() && zbar->second.seconds > 0) {
            state.counters["time_vs_zbarimg"] = measure.seconds / zbar->second.seconds;
        }
    }
}
BENCHMARK_CAPTURE(ReadBarcodesWith, Zbarimg, "zbarimg")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ReadBarcodesWith, Pdfcore, "pdfcore")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 500 examples learned as an operator would teach them: sheets of every ASCII letter and digit
// and a few accented letters in DejaVu Sans and DejaVu Serif at eight sizes, each answered from
// the page maker's record of its glyphs; made once into bench-data.
std::string PatternDatabase(std::string& error) {
    const fs::path db = BenchPrograms::DataFolder() / "ocr-db-500";
    // The list db.lst stands for the whole database: when it is there, nothing is learned again.
    if (fs::exists(db / "db.lst")) {
        return db.string() + "/";
    }
    // Learning adds to what a folder holds, so anything in it without a list is cleared first.
    fs::remove_all(db);
    fs::create_directories(db);
    Core::Testing::ScratchFolder scratch;
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the page maker reads it. The sheet has 62 letters and digits and 5 accented letters, 67
    // glyphs in all.
    std::ofstream(scratch / "sheet.txt")
        << "a b c d e f g h i j k l m\nn o p q r s t u v w x y z\nA B C D E F G H I J K L M\n"
           "N O P Q R S T U V W X Y Z\n0 1 2 3 4 5 6 7 8 9\n\u00e4 \u00f6 \u00fc \u00e9 \u00df\n";
    try {
        // Two fonts at eight sizes make 16 sheets, 1,072 printed glyphs in total, from which the
        // list is later cut to 500. The sheets go one after another into the same folder, so the
        // order of the loops decides which examples come first.
        for (const char* font : {"DejaVuSans", "DejaVuSerif"}) {
            for (const char* size : {"8", "9", "10", "11", "13", "15", "17", "19"}) {
                const fs::path base = scratch / (std::string(font) + size);
                // Written by the page maker and read by the teacher, which takes its answers from
                // it; the maker must therefore run first for each sheet.
                const std::string glyphs = base.string() + ".glyphs";
                BenchPrograms::RunChecked({"/usr/bin/python3", kPageMaker,
                                           (scratch / "sheet.txt").string(), base.string(), font,
                                           size, "300", "pdftoppm", "--page", "560", "300",
                                           "--glyphs", glyphs});
                // What follows "--" is the pdfcore command that the teacher drives; the arguments
                // before it are the teacher's own files.
                BenchPrograms::RunChecked({"/usr/bin/python3", kTeacher, glyphs,
                                           base.string() + ".out", base.string() + ".asked", "--",
                                           kPdfcore, "ocr", base.string() + ".pgm", "--db",
                                           db.string(), "--learn", "--db-only"});
            }
        }
    } catch (const std::exception& e) {
        error = std::string("cannot learn the database: ") + e.what();
        return {};
    }
    // The first 500 examples.
    std::ifstream in(db / "db.lst");
    std::string list;
    int count = 0;
    // The count is tested before the next line is read, so exactly 500 lines pass; a shorter list
    // is kept whole.
    for (std::string line; count < 500 && std::getline(in, line); ++count) {
        list += line + "\n";
    }
    // The same file is opened for writing next, which empties it, so reading has to be over by
    // then.
    in.close();
    // The temporary stream closes at the semicolon, and the shortened list is on disk before any
    // benchmark reads it.
    std::ofstream(db / "db.lst") << list;
    return db.string() + "/";
}

// Reads one page in three ways, chosen by `how`: "shapes" without a database, "both" with one
// added, and any other value with the database alone.
void ReadWithDatabase(benchmark::State& state, const std::string& how) {
    std::string error;
    const std::string page = TextPage("english", error);
    // The database is learned only if the page could be made, so `error` keeps the first cause. It
    // is needed even for "shapes", whose command carries the path as an argument; all this happens
    // before the timed loop.
    const std::string db = page.empty() ? std::string() : PatternDatabase(error);
    if (page.empty() || db.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    // The options are pasted into the script text, but the path stays a parameter. For "both" the
    // script becomes: "$0" ocr "$1" --db "$3" > "$2". For "shapes" the script does not mention
    // "$3", and the shell ignores the extra argument.
    std::string options = how == "shapes" ? ""
                          : how == "both" ? "--db \"$3\""
                                          : "--db \"$3\" --db-only";
    const std::vector<std::string> command = {
        "sh",     "-c", "\"$0\" ocr \"$1\" " + options + " > \"$2\" 2>/dev/null",
        kPdfcore, page, (scratch / "out.txt").string(),
        db};
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure)) {
            state.SkipWithError("pdfcore failed");
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    // The keys are "databaseshapes", "databaseboth" and "databasedbonly".
    Measures()["database" + how] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["pages_per_s"] = measure.seconds > 0 ? 1.0 / measure.seconds : 0;
    // The run without a database is the base of the comparison and reports no ratio of its own.
    if (how != "shapes") {
        const auto found = Measures().find("databaseshapes");
        if (found != Measures().end() && found->second.seconds > 0) {
            state.counters["time_vs_shapes"] = measure.seconds / found->second.seconds;
        }
    }
}
// Has to stay the first of the three, because the other two divide by its time.
BENCHMARK_CAPTURE(ReadWithDatabase, ShapesAlone, "shapes")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ReadWithDatabase, ShapesAndDatabase, "both")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(ReadWithDatabase, DatabaseOnly, "dbonly")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The English page scanned as scanners write it: 1-bit, CCITT G4, wrapped by tiff2pdf.
std::string ScannedPage(std::string& error) {
    // Kept apart from the grey page it is made from; deleting only the PDF makes a new scan of the
    // same cached page.
    const fs::path pdf = BenchPrograms::DataFolder() / "ocr-english-scan-300.pdf";
    if (fs::exists(pdf)) {
        return pdf.string();
    }
    // On failure TextPage has already filled `error`, so the empty result is passed on as it is.
    const std::string page = TextPage("english", error);
    if (page.empty()) {
        return {};
    }
    Core::Testing::ScratchFolder scratch;
    const std::string s = scratch.Path().string() + "/";
    try {
        // Three steps, each reading the file of the one before: black and white bitmap, TIFF with
        // Group 4 compression, PDF. The first two tools write to standard output and need a shell
        // to redirect it; tiff2pdf takes its output path itself.
        BenchPrograms::RunChecked(
            {"sh", "-c", R"(pamthreshold -simple "$0" > "$1")", page, s + "page.pbm"});
        BenchPrograms::RunChecked(
            {"sh", "-c", R"(pamtotiff -g4 "$0" > "$1")", s + "page.pbm", s + "page.tif"});
        BenchPrograms::RunChecked({"tiff2pdf", "-o", pdf.string(), s + "page.tif"});
    } catch (const std::exception& e) {
        error = std::string("cannot scan the page: ") + e.what();
        return {};
    }
    return pdf.string();
}

void ReadScanWith(benchmark::State& state, const std::string& tool) {
    std::string error;
    const std::string pdf = ScannedPage(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    // pdfcore gets the PDF and page number 1 and does everything in one program. The other side
    // needs two: pdfimages writes the page's image as img-000.pbm into the scratch folder, and
    // tesseract reads it. The `&&` stops after a failed extraction and makes the shell report it,
    // and the time covers both programs. The two raw strings join into one script.
    const std::vector<std::string> command =
        tool == "pdfcore"
            ? std::vector<std::string>{"sh",     "-c", R"("$0" ocr "$1" 1 > "$2")",
                                       kPdfcore, pdf,  (scratch / "out.txt").string()}
            : std::vector<std::string>{"sh", "-c",
                                       R"(pdfimages "$0" "$1/img" && tesseract "$1/img-000.pbm" )"
                                       R"(- --psm 6 > "$1/out.txt" 2>/dev/null)",
                                       pdf, scratch.Path().string()};
    Measure measure;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure)) {
            state.SkipWithError((tool + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()["scan" + tool] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    // One page per run, so the rate is the inverse of the seconds.
    state.counters["pages_per_s"] = measure.seconds > 0 ? 1.0 / measure.seconds : 0;
    if (tool == "pdfcore") {
        // The reference is stored under "scantesseract", and its time includes pdfimages.
        const auto found = Measures().find("scantesseract");
        if (found != Measures().end() && found->second.seconds > 0) {
            state.counters["time_vs_tesseract"] = measure.seconds / found->second.seconds;
        }
    }
}
// Comes before the pdfcore run, which compares itself with this one.
BENCHMARK_CAPTURE(ReadScanWith, PdfimagesTesseract, "tesseract")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(ReadScanWith, Pdfcore, "pdfcore")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

// Stands outside the unnamed namespace because it defines main, which must be a global function.
// By the time it runs, all registrations above have been made, in the order in which they are
// written.
BENCHMARK_MAIN();
