// Decoding of whole JPEG and JPEG 2000 images per megapixel, beside `pdfimages` decoding the
// same image out of a one-page PDF into a PPM file (a whole process: start-up, parsing and
// writing included, so its figure is an upper bound of what its decoder takes). The picture,
// a 2400 x 1600 plasma, is made once by ImageMagick.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/images/image_decode.h"

// Compares the engine's in-memory image decoder with the pdfimages program on the same encoded
// data. A sample is made on first use: ImageMagick draws and encodes the picture, and the encoded
// bytes are wrapped unchanged in a small hand-written PDF. The engine's benchmarks decode the
// bytes directly, while the others start a process on the PDF. Both report seconds per megapixel.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 2400;
constexpr int kHeight = 1600;
// 2400 * 1600 / 1e6 = 3.84.
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Runs a program to its end and throws if it cannot start, is killed by a signal or exits with a
// non-zero status. The arguments are taken by value because argv needs writable pointers into
// strings that stay put until the spawn.
void Run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(arguments[0] + " failed");
    }
}

std::string ReadFile(const fs::path& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A one-page PDF that shows the image.
std::string WrapInPdf(const std::string& data, const char* filter) {
    std::string pdf = "%PDF-1.5\n";
    std::vector<size_t> offsets;
    auto object = [&](const std::string& body) {
        // The offset is noted before the object's text is added, so the first is 9, just after the
        // header line. The count of offsets then serves as the object's number, so the calls below
        // must stay in the order that references such as 4 0 R expect.
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const std::string content = "q 240 0 0 160 0 0 cm /Im0 Do Q";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 240 160] /Resources << /XObject << "
        "/Im0 4 0 R >> >> /Contents 5 0 R >>");
    object("<< /Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) + " /Height " +
           std::to_string(kHeight) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /" +
           filter + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream");
    // Taken before the table is appended, because startxref must give the position of the word
    // xref.
    const size_t xref = pdf.size();
    pdf += "xref\n0 6\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: ten digits, five digits, the letter,
        // the spaces between them, and a space and newline at the end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // Size is the five objects plus the free entry 0; it and the "0 6" above change with the
    // number of objects.
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

struct Sample {
    std::string data;
    fs::path pdf;
};

// The picture encoded by ImageMagick with `options` into `name`, and a PDF around it.
Sample MakeSample(const std::string& name, std::vector<std::string> options, const char* filter) {
    const fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
    const fs::path encoded = folder / name;
    const fs::path pdf = folder / (name + ".pdf");
    // The PDF is written last, so its presence stands for the encoded file too. The source picture
    // has its own test because both samples share it.
    if (!fs::exists(pdf)) {
        fs::create_directories(folder);
        const fs::path source = folder / "image-codec-source.png";
        if (!fs::exists(source)) {
            Run({"convert", "-seed", "7", "-size",
                 std::to_string(kWidth) + "x" + std::to_string(kHeight), "plasma:fractal", "-depth",
                 "8", source.string()});
        }
        std::vector<std::string> args = {"convert", source.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(encoded.string());
        Run(args);
        std::ofstream(pdf, std::ios::binary) << WrapInPdf(ReadFile(encoded), filter);
    }
    return {ReadFile(encoded), pdf};
}

const Sample& Jpeg() {
    // Made at the first call and kept until exit, so the references handed out stay valid.
    static const Sample sample = MakeSample("image-codec.jpg", {"-quality", "85"}, "DCTDecode");
    return sample;
}

const Sample& Jpeg2000() {
    static const Sample sample =
        MakeSample("image-codec.jp2", {"-depth", "8", "-quality", "40"}, "JPXDecode");
    return sample;
}

// The rate is megapixels times iterations over time, then inverted: 10 iterations in 1.92 s are
// 38.4 megapixels, 20 per second, so 0.05 s each.
void SetPerMegapixel(benchmark::State& state) {
    // Reported as seconds per megapixel.
    state.counters["s_per_MP"] = benchmark::Counter(
        kMegapixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void DecodeSample(benchmark::State& state, const Sample& sample) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(sample.data.data()),
                                         sample.data.size());
    for (auto _ : state) {
        // A new buffer in each iteration, so allocating and freeing the pixels is part of the
        // time.
        Core::MallocBuffer pixels;
        if (!Core::DecodeImage(bytes, pixels)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.Data());
    }
    SetPerMegapixel(state);
}

void PdfimagesSample(benchmark::State& state, const Sample& sample) {
    // The stem drops just the last extension: image-codec.jpg.pdf gives image-codec.jpg-out, which
    // keeps the two samples' output apart.
    const fs::path prefix = sample.pdf.parent_path() / (sample.pdf.stem().string() + "-out");
    for (auto _ : state) {
        Run({"pdfimages", sample.pdf.string(), prefix.string()});
    }
    // The extension depends on the kind of image pdfimages finds, so all three are tried and a
    // missing one is ignored.
    for (const char* suffix : {"-000.ppm", "-000.pgm", "-000.pbm"}) {
        std::error_code ec;
        fs::remove(prefix.string() + suffix, ec);
    }
    SetPerMegapixel(state);
}

void BM_DecodeDCT(benchmark::State& state) {
    DecodeSample(state, Jpeg());
}
void BM_PdfimagesDCT(benchmark::State& state) {
    PdfimagesSample(state, Jpeg());
}
void BM_DecodeJPX(benchmark::State& state) {
    DecodeSample(state, Jpeg2000());
}
void BM_PdfimagesJPX(benchmark::State& state) {
    PdfimagesSample(state, Jpeg2000());
}

BENCHMARK(BM_DecodeDCT)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is needed here because the work is done in a child process, whose processor time is
// not counted in this one's.
BENCHMARK(BM_PdfimagesDCT)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJPX)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PdfimagesJPX)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
