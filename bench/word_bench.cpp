// pdfcore word on a 20-page text PDF of Ghostscript in package mode and through LibreOffice,
// beside LibreOffice's own import of the PDF into a .docx; each run once under /usr/bin/time
// -v: time, peak memory, and the share of the source's words (pdftotext) that the result's
// text runs hold (read with python-docx), and the pages LibreOffice lays the result out on. The
// aim: the package mode at least as fast as the import, and every result on twenty pages.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;
using BenchPrograms::RunTimed;

// Times three ways of turning one generated PDF into a .docx, then scores what each result kept.
// Each benchmark gives RunWord a name and a function that builds its command line; RunWord makes
// the source, times the command, and afterwards compares words and counts pages outside the
// timing. Measures() carries the import's time over to the later benchmarks, so the import has to
// run first.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Walks every w:t element below the body, so text in tables and frames counts too, which a loop
// over the document's paragraphs would miss. The pieces are joined with blanks, so a word split
// over two runs comes out as two words and matches nothing in the source.
constexpr const char* kReadWords = R"(
import sys, docx
d = docx.Document(sys.argv[1])
w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}t'
print(' '.join(t.text for t in d.element.body.iter(w) if t.text))
)";

// Splits at whitespace only, form feeds between pages included; punctuation stays on the word, so
// "orchards," and "orchards" differ. A repeated word counts once.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.insert(word);
    return words;
}

// The command's printed text goes through the file and is read back whole. Its measure is dropped
// and never enters Measures(), so these helper runs do not touch the compared times.
std::string Output(const std::vector<std::string>& command, const fs::path& file) {
    Measure ignored;
    BenchPrograms::RunTimed(command, file.parent_path() / "untimed.txt", ignored, file);
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The page count pdfinfo reads; 0 for a file it cannot read.
double Pages(const fs::path& pdf, const fs::path& file) {
    std::istringstream in(Output({"pdfinfo", pdf.string()}, file));
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 matches only at the start of the line. From "Pages:   20" the text
        // after the sixth character is parsed, and stod skips the blanks before 20.
        if (line.rfind("Pages:", 0) == 0)
            return std::stod(line.substr(6));
    }
    return 0;
}

// Twenty letter pages of twelve lines, each line of words of its own.
fs::path Source(const Core::Testing::ScratchFolder& scratch) {
    std::string ps = "%!PS\n<< /PageSize [612 792] >> setpagedevice\n";
    for (int page = 1; page <= 20; ++page) {
        ps += "/Times-Roman findfont 11 scalefont setfont\n";
        for (int line = 0; line < 12; ++line) {
            // PostScript counts y upwards, so the baselines run from 720 down to 720 - 11 * 16 =
            // 544. The text has 40 distinct words in all: 20 page words, 12 line words and 8
            // shared ones.
            ps += "72 " + std::to_string(720 - line * 16) + " moveto (Page" + std::to_string(page) +
                  " line" + std::to_string(line) +
                  " speaks of orchards, rivers and the harvest of the season) show\n";
        }
        ps += "showpage\n";
    }
    const fs::path source = scratch.Write("source.ps", ps);
    const fs::path pdf = scratch / "source.pdf";
    Measure ignored;
    // -dBATCH and -dNOPAUSE let Ghostscript finish without waiting for a key. The name source.pdf
    // matters: soffice names its output after the input, and RunWord looks for source.docx.
    RunTimed({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
              "-sOutputFile=" + pdf.string(), source.string()},
             scratch / "gs.txt", ignored);
    return pdf;
}

// The command function receives the source PDF and the output folder, and its command must leave
// source.docx in that folder.
void RunWord(
    benchmark::State& state, const std::string& name,
    const std::function<std::vector<std::string>(const fs::path&, const fs::path&)>& command) {
    Core::Testing::ScratchFolder scratch;
    const fs::path source = Source(scratch);
    const fs::path out = scratch / "out";
    Measure measure;
    for (auto _ : state) {
        // Emptied before each run, so a document left by an earlier pass cannot be taken for this
        // one's result.
        fs::remove_all(out);
        fs::create_directories(out);
        if (!RunTimed(command(source, out), scratch / "time.txt", measure,
                      scratch / "printed.txt")) {
            // Returning here leaves no entry in Measures(), so a failed import is never used as
            // the base of a ratio.
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    state.counters["peak_MB"] = measure.peakMegabytes;
    const std::set<std::string> before =
        Words(Output({"pdftotext", source.string(), "-"}, scratch / "source.txt"));
    const std::set<std::string> after =
        Words(Output({"/usr/bin/python3", scratch.Write("read.py", kReadWords).string(),
                      (out / "source.docx").string()},
                     scratch / "result.txt"));
    // A set's count is 0 or 1, so the share stays between 0 and 1, and words found only in the
    // result add nothing. If one of the 40 source words is lost, it is 39 / 40 = 0.975.
    size_t kept = 0;
    for (const std::string& word : before)
        kept += after.count(word);
    state.counters["words_kept"] =
        before.empty() ? 0.0 : static_cast<double>(kept) / static_cast<double>(before.size());
    // The pages LibreOffice lays the result out on, beside the source's twenty.
    const fs::path laid = scratch / "laid";
    // A profile of its own keeps this soffice run apart from an office instance the user may have
    // open.
    Output({"soffice", "-env:UserInstallation=file://" + (scratch / "layout-profile").string(),
            "--headless", "--convert-to", "pdf", "--outdir", laid.string(),
            (out / "source.docx").string()},
           scratch / "layout.txt");
    state.counters["pages_laid_out"] = Pages(laid / "source.pdf", scratch / "pages.txt");
    // The counter appears only if the import has already run in this process; a filter that leaves
    // it out drops the ratio. 2 s against an import of 4 s gives 0.5.
    const auto import = Measures().find("soffice import");
    if (name != "soffice import" && import != Measures().end() && import->second.seconds > 0)
        state.counters["time_vs_import"] = measure.seconds / import->second.seconds;
}

// The profile lies beside the output folder, in a scratch folder new to this benchmark, so the
// measured time includes soffice setting up a fresh profile. The input filter makes Writer open
// the PDF as a text document.
void BM_LibreOfficeImport(benchmark::State& state) {
    RunWord(state, "soffice import", [](const fs::path& source, const fs::path& out) {
        return std::vector<std::string>{
            "soffice",
            "-env:UserInstallation=file://" + (out.parent_path() / "profile").string(),
            "--headless",
            "--infilter=writer_pdf_import",
            "--convert-to",
            "docx",
            "--outdir",
            out.string(),
            source.string()};
    });
}
void BM_PdfcoreWordPackage(benchmark::State& state) {
    RunWord(state, "pdfcore package", [](const fs::path& source, const fs::path& out) {
        return std::vector<std::string>{kPdfcore, "word", source.string(),
                                        (out / "source.docx").string(), "--no-office"};
    });
}
void BM_PdfcoreWordThroughLibreOffice(benchmark::State& state) {
    RunWord(state, "pdfcore LibreOffice", [](const fs::path& source, const fs::path& out) {
        return std::vector<std::string>{kPdfcore, "word", source.string(),
                                        (out / "source.docx").string()};
    });
}
// Benchmarks run in the order they are registered, which puts the import before the two that
// divide by its time. Manual time reports the child process's seconds passed to SetIterationTime.
BENCHMARK(BM_LibreOfficeImport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfcoreWordPackage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfcoreWordThroughLibreOffice)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
