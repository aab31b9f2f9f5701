// Signing and verifying a document of about 100 MB (one page with an incompressible image,
// repeated by qpdf): `pdfcore sign` beside `pdfsig -add-signature` with the same key (an NSS
// database for pdfsig), and `pdfcore verify` beside `pdfsig -nocert`, each with its peak memory
// and the ratio of the times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/ratio_reporter.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::DataFolder;
using BenchPrograms::Measure;
using BenchPrograms::Run;
using BenchPrograms::RunChecked;

const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";
// 100 pages with 1,048,576 image bytes each give the large file its size of about 100 MB.
constexpr int kPages = 100;
constexpr int kSide = 1024;  // a 1 MB grey image per page

// The folder is kept between runs, so the costly samples are made once; creating it again when it
// exists does nothing.
fs::path Folder() {
    const fs::path folder = DataFolder() / "signing";
    fs::create_directories(folder);
    return folder;
}

// One page with a noise image: every page of the large file has its own copy.
void WritePage(const fs::path& path) {
    // Noise does not compress, so the size survives whatever a tool does to the streams. The fixed
    // seed gives the same bytes on each call and each run.
    std::string image(static_cast<size_t>(kSide) * kSide, '\0');
    std::mt19937 random(7);
    for (char& c : image)
        c = static_cast<char>(random());
    // An image fills the unit square, so the matrix scales it to 540 by 540 units with its lower
    // left corner at 36, 200.
    const std::string content = "q 540 0 0 540 36 200 cm /I Do Q";
    // The object at index i gets the number i + 1, and the references such as "5 0 R" are written
    // out by hand, so the order of this list must not change.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /I 5 0 "
        "R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(kSide) + " /Height " +
            std::to_string(kSide) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
            std::to_string(image.size()) + " >>\nstream\n" + image + "\nendstream"};
    std::string file = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the position of its "n 0 obj" line, as the
        // cross-reference table requires.
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = file.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: five objects give "0 6".
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // An entry must be exactly 20 bytes long, counting the space and the line end, since
        // readers find entry n by multiplication.
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    // Binary mode keeps the offsets true. The temporary stream closes at the end of the statement,
    // so the whole page is on disk before qpdf reads it.
    std::ofstream(path, std::ios::binary) << file;
}

// The paths are filled in before any program runs, so they are set even after a failure; an empty
// `error` is what tells that the samples were made.
struct Samples {
    std::string error;
    fs::path large;
    fs::path p12;
    fs::path nss;
    fs::path signedByUs;
    fs::path signedByPdfsig;
};

const Samples& Made() {
    // The lambda runs on the first call and its result is kept for the process, a failure
    // included: later benchmarks then skip with the same message instead of trying again.
    static const Samples samples = [] {
        Samples s;
        const fs::path folder = Folder();
        s.large = folder / "large.pdf";
        s.p12 = folder / "signer.p12";
        s.nss = folder / "nss";
        s.signedByUs = folder / "signed-pdfcore.pdf";
        s.signedByPdfsig = folder / "signed-pdfsig.pdf";
        // The user's folders of pdfcore (its ID list and store) stay inside the bench data.
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        try {
            // Each step below is skipped when its result exists. A new kPages or kSide therefore
            // shows only after large.pdf has been deleted.
            if (!fs::exists(s.large)) {
                std::vector<std::string> merge = {"qpdf", "--empty", "--pages"};
                for (int i = 0; i < kPages; ++i) {
                    const fs::path page = folder / ("page-" + std::to_string(i) + ".pdf");
                    WritePage(page);
                    merge.push_back(page.string());
                }
                // The lone "--" ends qpdf's list of page files; the name after it is the output.
                merge.insert(merge.end(), {"--", s.large.string()});
                RunChecked(merge);
                // The single pages are needed just for the merge, and together they take as much
                // room as the large file.
                for (int i = 0; i < kPages; ++i)
                    fs::remove(folder / ("page-" + std::to_string(i) + ".pdf"));
            }
            // The database stands for the whole chain of key, certificate and PKCS #12 file, which
            // are made together, so both tools sign with one key.
            if (!fs::exists(s.nss)) {
                fs::create_directories(s.nss);
                const std::string db = "sql:" + s.nss.string();
                // The empty password lets pdfsig open the database later without asking for one.
                RunChecked({"certutil", "-N", "-d", db, "--empty-password"});
                // -nodes leaves the key file unencrypted, so the export that follows runs without
                // a prompt.
                RunChecked({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                            (folder / "key.pem").string(), "-out", (folder / "cert.pem").string(),
                            "-subj", "/CN=Bench Signer", "-days", "30"});
                // The name "bench" given here goes with the key into the database, where pdfsig
                // finds it by -nick.
                RunChecked({"openssl", "pkcs12", "-export", "-inkey", (folder / "key.pem").string(),
                            "-in", (folder / "cert.pem").string(), "-out", s.p12.string(),
                            "-passout", "pass:pw", "-name", "bench"});
                RunChecked({"pk12util", "-i", s.p12.string(), "-d", db, "-W", "pw"});
            }
            // The two signed files are the input of the verify benchmarks, each tool reading the
            // file that it signed itself. They need the large file and the key from the steps
            // above.
            if (!fs::exists(s.signedByUs))
                RunChecked({kPdfcore, "sign", s.large.string(), s.signedByUs.string(), "--id",
                            s.p12.string(), "--password", "pw"});
            if (!fs::exists(s.signedByPdfsig))
                RunChecked({"pdfsig", "-add-signature", "-nssdir", "sql:" + s.nss.string(), "-nick",
                            "bench", s.large.string(), s.signedByPdfsig.string()});
        } catch (const std::exception& e) {
            // The exception ends here as text, because Program() reports it through SkipWithError.
            s.error = e.what();
        }
        return s;
    }();
    return samples;
}

// One program run per iteration; "{large}", "{p12}", "{nss}", "{ours}", "{theirs}" and "{out}"
// stand for the samples and an output file.
void Program(benchmark::State& state, std::vector<std::string> arguments) {
    // The first benchmark to get here makes all the samples; this happens before the timed loop
    // and so is not measured.
    const Samples& s = Made();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    const std::map<std::string, std::string> names = {
        {"{large}", s.large.string()},           {"{p12}", s.p12.string()},
        {"{nss}", "sql:" + s.nss.string()},      {"{ours}", s.signedByUs.string()},
        {"{theirs}", s.signedByPdfsig.string()}, {"{out}", (Folder() / "output.pdf").string()}};
    // Only an argument that equals a placeholder as a whole is replaced; "x{out}" would stay as it
    // is. The vector is the function's own copy, so the changes stay in this call.
    for (std::string& argument : arguments) {
        if (const auto found = names.find(argument); found != names.end())
            argument = found->second;
    }
    Measure measure;
    double peak = 0;
    for (auto _ : state) {
        if (!BenchPrograms::RunTimed(arguments, Folder() / "time.txt", measure)) {
            state.SkipWithError((arguments[0] + " failed").c_str());
            return;
        }
        // `measure` is overwritten by each run, so the highest peak is kept apart: peaks of 210,
        // 215 and 212 report 215.
        peak = std::max(peak, measure.peakMegabytes);
    }
    state.counters["peak_MiB"] = peak;
    // The verify commands write no output file; removing a file that does not exist is no error.
    fs::remove(Folder() / "output.pdf");
}

// The work is done in a child process, so the wall clock is used: this process's own CPU time
// would leave it out. The capture name and the iteration count become part of the benchmark's
// name, which main() looks up.
BENCHMARK_CAPTURE(Program, pdfcore_sign,
                  {kPdfcore, "sign", "{large}", "{out}", "--id", "{p12}", "--password", "pw"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(Program, pdfsig_add_signature,
                  {"pdfsig", "-add-signature", "-nssdir", "{nss}", "-nick", "bench", "{large}",
                   "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(Program, pdfcore_verify, {kPdfcore, "verify", "{ours}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(Program, pdfsig_nocert, {"pdfsig", "-nocert", "{theirs}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that a reporter can collect the results and print the
// ratios after the last run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchPrograms::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nTime of pdfsig / time of pdfcore (above 1: pdfcore is faster):\n");
    // These strings must equal the names the library builds from the registrations above; another
    // count in Iterations() changes "iterations:3".
    reporter.PrintRatio("Program/pdfcore_sign/iterations:3/real_time",
                        "Program/pdfsig_add_signature/iterations:3/real_time");
    reporter.PrintRatio("Program/pdfcore_verify/iterations:3/real_time",
                        "Program/pdfsig_nocert/iterations:3/real_time");
    benchmark::Shutdown();
    return 0;
}
