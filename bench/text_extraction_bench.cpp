// Page text at scale. In process: the text blocks of one page of 100 000 runs, as lines of
// words and as runs scattered over the page. Beside other tools: `pdfcore text` of two long
// real files (the bash manual, set by groff and made PDF by Ghostscript, joined to 600 pages;
// a LibreOffice document of about 100 pages) against `pdftotext`, `pdftotext -bbox-layout`
// and `mutool draw -F txt`, each once under /usr/bin/time -v: time, peak memory, the words
// each wrote, and pdfcore's time and memory as ratios to theirs (below 1: pdfcore does better).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/measure_counters.h"
#include "engine/analysis/tables/test_content_page.h"
#include "engine/analysis/tables/text_block_builder.h"
#include "engine/analysis/tables/text_element_extractor.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Content of `runs` words of Helvetica 8: in lines down a tall page, or at random places.
std::string ManyRuns(int runs, bool scattered) {
    // The fixed seed puts the scattered words at the same places in every run, so results can be
    // compared.
    std::mt19937 random(11);
    std::ostringstream content;
    content << "BT /F1 8 Tf ";
    for (int i = 0; i < runs; ++i) {
        const int x = scattered ? static_cast<int>(random() % 560) : 20 + (i % 50) * 11;
        const int y = scattered ? static_cast<int>(random() % 780) : 200000 - (i / 50) * 10;
        // Tm sets an absolute position, so no word depends on the width or place of the one before
        // it.
        content << "1 0 0 1 " << x << " " << y << " Tm (w" << i % 97 << ") Tj ";
    }
    content << "ET";
    return content.str();
}

void PageTextBlocks(benchmark::State& state, bool scattered) {
    const std::string content = ManyRuns(static_cast<int>(state.range(0)), scattered);
    for (auto _ : state) {
        // Parsing the content is left out of the time; what counts is collecting the text elements
        // and building blocks from them.
        state.PauseTiming();
        Core::Testing::ContentPage page;
        page.Load(content);
        state.ResumeTiming();
        Core::TextGroupMap group;
        Core::TextElementExtractor extractor(&group);
        // The extractor visits the page's elements and collects their text in `group`, which
        // BuildPageTextBlocks then turns into blocks.
        page.Sequence().Accept(extractor);
        std::vector<Core::TextBlock> blocks;
        Core::BuildPageTextBlocks(group, blocks, {});
        benchmark::DoNotOptimize(blocks.data());
        state.counters["blocks"] = static_cast<double>(blocks.size());
        state.PauseTiming();
        // Freed while the clock stands, so that releasing the blocks does not count as building
        // them.
        blocks.clear();
        state.ResumeTiming();
    }
    // The items are runs of text, so the rates at 10,000 and 100,000 show whether the time grows
    // faster than the page.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PageTextOfLines(benchmark::State& state) {
    PageTextBlocks(state, false);
}
void BM_PageTextOfScatteredRuns(benchmark::State& state) {
    PageTextBlocks(state, true);
}
// One iteration is enough for a page this large, and the two sizes show how the cost scales.
BENCHMARK(BM_PageTextOfLines)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PageTextOfScatteredRuns)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The two long files, made once per build folder and kept in its bench-data; empty when they
// cannot be made.
std::string BashManual(std::string& error) {
    return BenchPrograms::ManualOf600Pages(error);
}

std::string WriterDocument(std::string& error) {
    // Once made, the document is reused by later runs, so a change to the text below needs this
    // file deleted first.
    const fs::path pdf = BenchPrograms::DataFolder() / "text-writer-long.pdf";
    if (fs::exists(pdf))
        return pdf.string();
    Core::Testing::ScratchFolder scratch;
    std::ostringstream body;
    // The sentences go into the XML unescaped, so they must not contain "&" or "<".
    const char* sentences[] = {
        "The quick brown fox jumps over the lazy dog while five boxing wizards jump quickly.",
        "Pack my box with five dozen liquor jugs, and see how vexingly quick daft zebras jump.",
        "Some paragraphs follow one another, each of several lines, as reports are written.",
        "Numbers like 42 and 3.14 stand beside words such as extraordinary and naïve façades.",
    };
    // Each paragraph starts one sentence further on: paragraph 1 has sentences 1, 2, 3 and 0.
    // Neighbouring paragraphs thus differ, while the document stays the same from run to run.
    for (int paragraph = 0; paragraph < 1200; ++paragraph) {
        body << "<text:p>";
        for (int s = 0; s < 4; ++s)
            body << sentences[(paragraph + s) % 4] << " ";
        body << "</text:p>\n";
    }
    const std::string document =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text"><office:body><office:text>
)" + body.str() +
        "</office:text></office:body></office:document>\n";
    // The flat form of OpenDocument is a single XML file, so the document can be written as text
    // without building a zip package.
    const fs::path source = scratch.Write("long.fodt", document);
    try {
        // A profile of its own in the scratch folder keeps this run apart from the user's settings
        // and from a LibreOffice that is already open.
        BenchPrograms::RunChecked({"soffice",
                                   "-env:UserInstallation=file://" + (scratch / "profile").string(),
                                   "--headless", "--convert-to", "pdf", "--outdir",
                                   scratch.Path().string(), source.string()});
    } catch (const std::exception& e) {
        error = std::string("cannot make the LibreOffice document: ") + e.what();
        return {};
    }
    // soffice names its output after the source, hence long.pdf. Copying it only after the
    // conversion succeeded keeps a failed run from leaving a file that later runs would take for
    // the sample.
    fs::copy_file(scratch / "long.pdf", pdf, fs::copy_options::overwrite_existing);
    return pdf.string();
}

// Words of a text output, or the <word> elements of a -bbox-layout one.
double WordCount(const fs::path& output, bool boxes) {
    // The stream splits at white space. A box is written as "<word xMin=...", so the bare token
    // "<word" appears once for each word, and its attributes and text are passed over.
    std::ifstream in(output);
    double count = 0;
    std::string word;
    while (in >> word) {
        if (!boxes || word == "<word")
            ++count;
    }
    return count;
}

using BenchPrograms::CompareWith;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

// The command that writes the file's text to `out`, and whether the text goes to standard
// output.
struct Tool {
    // A tool that prints to standard output can ignore `out`; `toStandardOutput` then makes
    // ExtractWith() send the output to that file. `boxes` tells WordCount() to count elements
    // instead of words.
    std::function<std::vector<std::string>(const std::string& pdf, const fs::path& out)> command;
    bool toStandardOutput = false;
    bool boxes = false;
};

// `sample` and `name` joined form the key of the result, so the names passed by the benchmarks
// below must match the ones that the pdfcore branch looks up.
void ExtractWith(benchmark::State& state, const std::string& sample, const std::string& name,
                 const Tool& tool) {
    std::string error;
    const std::string pdf = sample == "bash" ? BashManual(error) : WriterDocument(error);
    if (pdf.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "out.txt";
    Measure measure;
    for (auto _ : state) {
        // The empty path means that no output is redirected, as the tool writes the file itself.
        if (!BenchPrograms::RunTimed(tool.command(pdf, out), scratch / "time.txt", measure,
                                     tool.toStandardOutput ? out : fs::path())) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[sample + name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    // Counted after the loop, so reading the output adds nothing to the time. Similar counts show
    // that the tools did comparable work, which a ratio of times alone would not.
    state.counters["words"] = WordCount(out, tool.boxes);
    if (name == "pdfcore") {
        for (const char* other : {"mutool", "pdftotext", "pdftotext-bbox"}) {
            // The key is made as above, such as "bashmutool"; the comparison is between this run
            // and the one stored earlier by that tool.
            CompareWith(state, measure, other, sample + other);
        }
        // The label just states the goal beside the figures; nothing here fails when it is missed.
        state.SetLabel("aim: time_vs_mutool <= 1, memory_vs_mutool <= 1.3");
    }
}

// -o makes mutool write the text to the file itself, so no redirection is needed.
const Tool kMutool{[](const std::string& pdf, const fs::path& out) {
    return std::vector<std::string>{"mutool", "draw", "-q", "-F", "txt", "-o", out.string(), pdf};
}};
const Tool kPdftotext{[](const std::string& pdf, const fs::path& out) {
    return std::vector<std::string>{"pdftotext", pdf, out.string()};
}};
// The two flags are set by position: the tool writes its own file, and its output holds boxes.
const Tool kPdftotextBoxes{
    [](const std::string& pdf, const fs::path& out) {
        return std::vector<std::string>{"pdftotext", "-bbox-layout", pdf, out.string()};
    },
    false, true};
// The output path is left unnamed because the command takes none; the flag below has the printed
// text caught in the file.
const Tool kPdfcoreText{[](const std::string& pdf, const fs::path&) {
                            return std::vector<std::string>{kPdfcore, "text", pdf};
                        },
                        true};

void BM_BashManualMutool(benchmark::State& state) {
    ExtractWith(state, "bash", "mutool", kMutool);
}
void BM_BashManualPdftotext(benchmark::State& state) {
    ExtractWith(state, "bash", "pdftotext", kPdftotext);
}
void BM_BashManualPdftotextBoxes(benchmark::State& state) {
    ExtractWith(state, "bash", "pdftotext-bbox", kPdftotextBoxes);
}
void BM_BashManualPdfcore(benchmark::State& state) {
    ExtractWith(state, "bash", "pdfcore", kPdfcoreText);
}
void BM_WriterMutool(benchmark::State& state) {
    ExtractWith(state, "writer", "mutool", kMutool);
}
void BM_WriterPdftotext(benchmark::State& state) {
    ExtractWith(state, "writer", "pdftotext", kPdftotext);
}
void BM_WriterPdftotextBoxes(benchmark::State& state) {
    ExtractWith(state, "writer", "pdftotext-bbox", kPdftotextBoxes);
}
void BM_WriterPdfcore(benchmark::State& state) {
    ExtractWith(state, "writer", "pdfcore", kPdfcoreText);
}

// Real manuals set by TeX, full of links: `pdfcore text` and `mutool draw -F txt` take turns on
// each file, and the peak memory and time of each are the medians of their runs.
void BM_LinkedManualsPairs(benchmark::State& state) {
    // Five runs of each tool per manual, so that a single slow run does not move the median.
    constexpr int kPairs = 5;
    const std::string root = "/usr/share/doc/texlive-doc/latex/";
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "out.txt";
    for (auto _ : state) {
        // Zero doubles as the mark that no manual was found, since a measured ratio is above zero.
        double worst = 0;
        double ourSeconds = 0;
        for (const char* manual : {"memoir/memman.pdf", "lwarp/lwarp.pdf",
                                   "beamer/beameruserguide.pdf", "microtype/microtype-code.pdf"}) {
            const std::string pdf = root + manual;
            // A manual that is not installed is left out, so the counters and the total time
            // depend on which ones the machine has.
            if (!fs::exists(pdf)) {
                continue;
            }
            std::vector<double> ourPeak, theirPeak, ourTime, theirTime;
            // The tools alternate within each pair, so a change in the machine's load during the
            // test falls on both alike.
            for (int pair = 0; pair < kPairs; ++pair) {
                Measure ours, theirs;
                // Both commands leave their text in the same file, each overwriting the last; only
                // time and memory matter here, not the words.
                if (!BenchPrograms::RunTimed(kMutool.command(pdf, out), scratch / "time.txt",
                                             theirs) ||
                    !BenchPrograms::RunTimed(kPdfcoreText.command(pdf, out), scratch / "time.txt",
                                             ours, out)) {
                    state.SkipWithError("a command failed");
                    return;
                }
                ourPeak.push_back(ours.peakMegabytes);
                theirPeak.push_back(theirs.peakMegabytes);
                ourTime.push_back(ours.seconds);
                theirTime.push_back(theirs.seconds);
            }
            // The file's stem names the counters, as in "memman_memory_vs_mutool", so the manuals
            // need different stems.
            const std::string name = fs::path(manual).stem().string();
            // The ratio is one of medians, not a median of ratios: 60 MB against 50 MB gives 1.2.
            // Below 1 means pdfcore needs less memory.
            const double ratio = BenchPrograms::Median(ourPeak) / BenchPrograms::Median(theirPeak);
            state.counters[name + "_memory_vs_mutool"] = ratio;
            state.counters[name + "_time_vs_mutool"] =
                BenchPrograms::Median(ourTime) / BenchPrograms::Median(theirTime);
            // The largest ratio is kept, so one manual that needs much memory is not hidden by the
            // others.
            worst = std::max(worst, ratio);
            ourSeconds += BenchPrograms::Median(ourTime);
        }
        if (worst == 0) {
            state.SkipWithError("no manual installed");
            return;
        }
        state.counters["worst_memory_vs_mutool"] = worst;
        state.SetIterationTime(ourSeconds);  // pdfcore's medians over the manuals
    }
    state.SetLabel("aim: worst_memory_vs_mutool <= 1.3");
}

// The references first, so that pdfcore's run can report the ratios.
BENCHMARK(BM_LinkedManualsPairs)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
// The pairs above run mutool themselves and depend on no order. From here on the benchmarks share
// results through Measures(), so a filter that drops a reference leaves pdfcore without that
// comparison.
BENCHMARK(BM_BashManualMutool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BashManualPdftotext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BashManualPdftotextBoxes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BashManualPdfcore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriterMutool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriterPdftotext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriterPdftotextBoxes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriterPdfcore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
