// `pdfcore ocr` beside tesseract on the same page images: six pages of real TeX documents
// (Computer Modern, Latin Modern and Times) rendered grey at 300 dpi by pdftoppm, as rendered,
// blurred by 0.7 pixel, and degraded as a scan is (turned 0.7 degrees, blurred by 0.7 pixel and
// given grey noise, by ImageMagick with a fixed seed); four office pages, a report written by
// LibreOffice Writer (heading, paragraph, ruled table) in Liberation Serif, DejaVu Sans and
// Liberation Sans and a page of a Calc sheet; and four office pages with tables of figures,
// reports of figures in Liberation Serif 12 pt and DejaVu Serif 10 pt (a bold heading, prose
// with k, r and the f ligatures, two ruled tables of figures) and two Calc sheets of amounts;
// all exported by LibreOffice and rendered grey at 300 dpi (tests/ocr/office_pages.py). For
// each reader and each set: the characters right (one minus the edit distance over the length
// of the text pdftotext gives for the page, whitespace folded to single spaces and ligatures
// written out), the words of that text that the reading shortened without marking the place
// (tests/support/shortened_words.h) and the seconds a page takes; on the pages of figures also
// the figures of pdftotext's text read digit for digit, the table rows read as one line each in
// their order (tests/support/figure_reading.h), and the words with k, r, fi or fl of the
// Liberation Serif report misread. Tesseract runs on one thread, as our engine does. A table of
// both follows the benchmarks' report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/support/edit_distance.h"
#include "tests/support/figure_reading.h"
#include "tests/support/shortened_words.h"
#include "tests/support/test_scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
const std::string kDocs = "/usr/share/doc/texlive-doc/latex/";

struct SourcePage {
    const char* document;  // under kDocs
    int page;
};

// Prose, a table, code and captions; single column.
constexpr SourcePage kSources[] = {
    {"booktabs/booktabs.pdf", 2}, {"parskip/parskip.pdf", 1}, {"cite/cite.pdf", 2},
    {"crop/crop.pdf", 3},         {"float/float.pdf", 2},     {"caption/caption.pdf", 5},
};

// The office documents of the page maker, each a page.
const std::string kOfficePages = std::string(VORLA_SOURCE_DIR) + "/tests/ocr/office_pages.py";
const std::vector<std::string> kOfficeDocuments = {"report-LiberationSerif", "report-DejaVuSans",
                                                   "report-LiberationSans", "sheet"};
const std::vector<std::string> kFigureDocuments = {"figures-LiberationSerif", "figures-DejaVuSerif",
                                                   "figures-sheet", "sheet"};
// The page whose words with k, r, fi or fl are counted.
const std::string kSerifFigures = "figures-LiberationSerif";

// The sets: the TeX pages with the ImageMagick arguments that make each from the rendered page,
// and the office pages.
struct PageSet {
    const char* name;
    std::vector<std::string> degrade;  // empty: as rendered
    const std::vector<std::string>* office = nullptr;
};

const std::vector<PageSet>& Sets() {
    static const std::vector<PageSet> sets = {
        {"office", {}, &kOfficeDocuments},
        {"figures", {}, &kFigureDocuments},
        {"sharp", {}},
        {"blurred", {"-gaussian-blur", "0x0.7"}},
        {"degraded",
         {"-background", "white", "-rotate", "0.7", "-gravity", "center", "-extent", "2481x3508",
          "-gaussian-blur", "0x0.7", "-seed", "7", "-attenuate", "0.3", "+noise", "Gaussian"}},
    };
    return sets;
}

// The code points of UTF-8 text, whitespace folded to single spaces, ends trimmed, the
// ligatures U+FB00..U+FB04 written out as their letters.
std::u32string Normalised(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t point = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        static const std::map<char32_t, std::u32string> ligatures = {
            {0xFB00, U"ff"}, {0xFB01, U"fi"}, {0xFB02, U"fl"}, {0xFB03, U"ffi"}, {0xFB04, U"ffl"}};
        if (const auto found = ligatures.find(point); found != ligatures.end()) {
            points += found->second;
        } else if (point == ' ' || point == '\t' || point == '\n' || point == '\r' ||
                   point == '\f' || point == '\v') {
            if (!points.empty() && points.back() != U' ') {
                points += U' ';
            }
        } else {
            points += point;
        }
    }
    while (!points.empty() && points.back() == U' ') {
        points.pop_back();
    }
    return points;
}

// The share of the reference's characters read right: 1 - edit distance / reference length.
double CharactersRight(const std::string& read, const std::string& reference) {
    const std::u32string a = Normalised(read);
    const std::u32string b = Normalised(reference);
    if (b.empty()) {
        return a.empty() ? 1.0 : 0.0;
    }
    const double distance = static_cast<double>(Core::Testing::EditDistance(a, b));
    return std::max(0.0, 1.0 - distance / static_cast<double>(b.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The set's page images and reference texts, made once into bench-data; empty with the
// reason when they cannot be made.
struct Pages {
    std::vector<fs::path> images;
    std::vector<std::string> references;
};

Pages MakeOfficePages(const std::vector<std::string>& documents, std::string& error) {
    Pages pages;
    const fs::path folder = BenchPrograms::DataFolder() / "ocr-office-pages";
    std::string names;
    for (const std::string& name : documents) {
        if (!fs::exists(folder / (name + "-300.pgm"))) {
            names += (names.empty() ? "" : ",") + name;
        }
    }
    try {
        if (!names.empty()) {
            fs::create_directories(folder);
            BenchPrograms::RunChecked(
                {"/usr/bin/python3", kOfficePages, folder.string(), "300", names});
        }
        for (const std::string& name : documents) {
            pages.images.push_back(folder / (name + "-300.pgm"));
            pages.references.push_back(ReadFile(folder / (name + ".txt")));
        }
    } catch (const std::exception& e) {
        error = std::string("cannot make the office pages: ") + e.what();
        return {};
    }
    return pages;
}

Pages MakePages(const PageSet& set, std::string& error) {
    if (set.office != nullptr) {
        return MakeOfficePages(*set.office, error);
    }
    Pages pages;
    const fs::path folder = BenchPrograms::DataFolder() / "ocr-tex-pages";
    fs::create_directories(folder);
    try {
        for (const SourcePage& source : kSources) {
            const std::string pdf = kDocs + source.document;
            const std::string number = std::to_string(source.page);
            const std::string stem = fs::path(source.document).stem().string() + "-" + number;
            const fs::path sharp = folder / (stem + "-sharp.pgm");
            const fs::path text = folder / (stem + ".txt");
            if (!fs::exists(sharp)) {
                BenchPrograms::RunChecked({"pdftoppm", "-gray", "-r", "300", "-f", number, "-l",
                                           number, "-singlefile", pdf,
                                           (folder / (stem + "-sharp")).string()});
            }
            if (!fs::exists(text)) {
                BenchPrograms::RunChecked(
                    {"pdftotext", "-f", number, "-l", number, pdf, text.string()});
            }
            fs::path image = sharp;
            if (!set.degrade.empty()) {
                image = folder / (stem + "-" + set.name + ".pgm");
                if (!fs::exists(image)) {
                    std::vector<std::string> command = {"convert", sharp.string()};
                    command.insert(command.end(), set.degrade.begin(), set.degrade.end());
                    command.insert(command.end(), {"-depth", "8", image.string()});
                    BenchPrograms::RunChecked(command);
                }
            }
            pages.images.push_back(image);
            pages.references.push_back(ReadFile(text));
        }
    } catch (const std::exception& e) {
        error = std::string("cannot make the pages: ") + e.what();
        return {};
    }
    return pages;
}

struct Result {
    double right = 0;  // characters right, 0..1, over all pages
    double secondsPerPage = 0;
    size_t shortened = 0;  // words that lost letters unmarked, over all pages
    // On the pages of figures: figures and table rows, and those read right.
    size_t figures = 0, figuresExact = 0;
    size_t rows = 0, rowsInOrder = 0;
    size_t serifWords = 0, serifMisread = 0;  // words with k, r, fi or fl
};

// A word of the serif report counted for its letters.
bool WithKRFiFl(const std::string& word) {
    return word.find_first_of("kr") != std::string::npos || word.find("fi") != std::string::npos ||
           word.find("fl") != std::string::npos;
}

std::map<std::string, Result>& Results() {
    static std::map<std::string, Result> results;
    return results;
}

// Reads every page of the set with the tool, once per iteration.
void ReadPages(benchmark::State& state, const std::string& tool, const PageSet& set) {
    std::string error;
    const Pages pages = MakePages(set, error);
    if (pages.images.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    Core::Testing::ScratchFolder scratch;
    const fs::path out = scratch / "out.txt";
    double seconds = 0;
    double right = 0;
    size_t reference_chars = 0;
    size_t shortened = 0;
    std::string shortened_words;
    Result figures;
    for (auto _ : state) {
        seconds = 0;
        right = 0;
        reference_chars = 0;
        shortened = 0;
        shortened_words.clear();
        figures = Result{};
        for (size_t i = 0; i < pages.images.size(); ++i) {
            const std::string image = pages.images[i].string();
            const std::vector<std::string> command =
                tool == "pdfcore" ? std::vector<std::string>{kPdfcore, "ocr", image}
                                  : std::vector<std::string>{"env", "OMP_THREAD_LIMIT=1",
                                                             "tesseract", image, "-"};
            Measure measure;
            if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure, out)) {
                state.SkipWithError((tool + " failed on " + image).c_str());
                return;
            }
            seconds += measure.seconds;
            // Weighted by the page's length, so that the figure is the share of all characters.
            const size_t length = Normalised(pages.references[i]).size();
            const std::string read = ReadFile(out);
            right += CharactersRight(read, pages.references[i]) * length;
            reference_chars += length;
            const std::vector<Core::Testing::ShortenedWord> lost =
                Core::Testing::ShortenedWithoutMark(read, pages.references[i]);
            shortened += lost.size();
            if (!lost.empty()) {
                shortened_words += (shortened_words.empty() ? "" : "; ") +
                                   pages.images[i].stem().string() + ": " +
                                   Core::Testing::Listed(lost);
            }
            if (set.office == &kFigureDocuments) {
                const Core::Testing::FigureCount count =
                    Core::Testing::FiguresMissed(read, pages.references[i]);
                figures.figures += count.figures;
                figures.figuresExact += count.figures - count.missed.size();
                const Core::Testing::RowCount rows =
                    Core::Testing::TableRowsInOrder(read, pages.references[i]);
                figures.rows += rows.rows;
                // A misplaced line after a table counts against its last row.
                figures.rowsInOrder += rows.rows - std::min(rows.rows, rows.misplaced.size());
                if (pages.images[i].stem().string() == kSerifFigures + "-300") {
                    const auto [words, misread] =
                        Core::Testing::WordsMisread(read, pages.references[i], WithKRFiFl);
                    figures.serifWords += words;
                    figures.serifMisread += misread.size();
                }
            }
        }
        state.SetIterationTime(seconds);
    }
    Result result = figures;
    result.right = reference_chars > 0 ? right / static_cast<double>(reference_chars) : 0;
    result.secondsPerPage = seconds / static_cast<double>(pages.images.size());
    result.shortened = shortened;
    Results()[tool + "/" + set.name] = result;
    state.counters["chars_right_pct"] = 100.0 * result.right;
    state.counters["words_shortened_unmarked"] = static_cast<double>(shortened);
    if (!shortened_words.empty()) {
        state.SetLabel(shortened_words.substr(0, 300));
    }
    state.counters["s_per_page"] = result.secondsPerPage;
    if (result.figures > 0) {
        state.counters["figures_exact_pct"] =
            100.0 * static_cast<double>(result.figuresExact) / static_cast<double>(result.figures);
        state.counters["rows_in_order_pct"] =
            100.0 * static_cast<double>(result.rowsInOrder) / static_cast<double>(result.rows);
        state.counters["serif_k_r_fi_fl_misread"] = static_cast<double>(result.serifMisread);
    }
    if (tool == "pdfcore") {
        const auto found = Results().find(std::string("tesseract/") + set.name);
        if (found != Results().end()) {
            state.counters["points_vs_tesseract"] = 100.0 * (result.right - found->second.right);
        }
        const auto sharp = Results().find("pdfcore/sharp");
        if (sharp != Results().end() && std::string(set.name) != "sharp") {
            state.counters["points_vs_sharp"] = 100.0 * (result.right - sharp->second.right);
        }
    }
}

// Tesseract first in each set, so that pdfcore's run can report the difference.
const bool kRegistered = [] {
    for (const PageSet& set : Sets()) {
        for (const char* tool : {"tesseract", "pdfcore"}) {
            const std::string name = std::string("ReadPages/") + tool + "/" + set.name;
            benchmark::RegisterBenchmark(name.c_str(), ReadPages, std::string(tool), set)
                ->UseManualTime()
                ->Unit(benchmark::kSecond)
                ->Iterations(1);
        }
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Results().empty()) {
        return 0;
    }
    std::printf("\n%-10s %38s %38s\n", "pages", "pdfcore ocr", "tesseract");
    for (const PageSet& set : Sets()) {
        const auto ours = Results().find(std::string("pdfcore/") + set.name);
        const auto theirs = Results().find(std::string("tesseract/") + set.name);
        auto cell = [](const std::map<std::string, Result>::const_iterator& it, bool present) {
            char text[64];
            if (!present) {
                std::snprintf(text, sizeof(text), "%s", "-");
            } else {
                std::snprintf(text, sizeof(text), "%5.1f %%, %zu shortened (%.2f s a page)",
                              100.0 * it->second.right, it->second.shortened,
                              it->second.secondsPerPage);
            }
            return std::string(text);
        };
        std::printf("%-10s %38s %38s\n", set.name, cell(ours, ours != Results().end()).c_str(),
                    cell(theirs, theirs != Results().end()).c_str());
    }
    // The pages of figures: figures read digit for digit, table rows one line each in order,
    // and the serif report's words with k, r, fi or fl misread.
    const auto ours = Results().find("pdfcore/figures");
    const auto theirs = Results().find("tesseract/figures");
    auto figures = [](const std::map<std::string, Result>::const_iterator& it, bool present) {
        char text[96];
        if (!present || it->second.figures == 0) {
            std::snprintf(text, sizeof(text), "%s", "-");
        } else {
            const Result& r = it->second;
            std::snprintf(text, sizeof(text), "%zu/%zu figures, %zu/%zu rows, %zu/%zu misread",
                          r.figuresExact, r.figures, r.rowsInOrder, r.rows, r.serifMisread,
                          r.serifWords);
        }
        return std::string(text);
    };
    std::printf("%-10s %38s %38s\n", "figures", figures(ours, ours != Results().end()).c_str(),
                figures(theirs, theirs != Results().end()).c_str());
    return 0;
}
