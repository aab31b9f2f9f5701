// The security handler: MD5, RC4 and AES over 64 MB in memory (with OpenSSL's command line on
// the same bytes beside them; it uses the processor's AES instructions, ours is table driven),
// and whole files: `pdfcore decrypt` and `pdfcore encrypt` beside qpdf on the large sample, with
// the ratio of their times and their peak memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/large_sample.h"
#include "bench/ratio_reporter.h"
#include "engine/security/encryption/aes_cipher.h"
#include "engine/security/encryption/crypt_algorithm.h"
#include "engine/security/encryption/md5.h"
#include "engine/security/encryption/rc4.h"

namespace {

namespace fs = std::filesystem;
using LargeSample::Folder;
using LargeSample::LargeFile;

// 64 << 20 is 67,108,864 bytes, or 4,194,304 whole AES blocks of 16. Keep it a multiple of 16: the
// block counts below are a plain division, and openssl runs with -nopad, which accepts whole
// blocks only.
constexpr size_t kDataSize = 64u << 20;

// Made once on first use and then shared, so that our ciphers and, through DataFile, openssl work
// on the same bytes within one run.
const std::string& Data() {
    static const std::string data = Core::CryptAlgorithm::RandomBytes(kDataSize);
    return data;
}

// The pointer is borrowed from the string and is valid only while that string lives unchanged.
const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Called after the timed loop, when the iteration count is final. Both factors are widened first,
// since 100 iterations already make 6,710,886,400 bytes, more than 32 bits hold.
void Processed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kDataSize));
}

void BM_Md5(benchmark::State& state) {
    uint8_t digest[Core::kMd5DigestSize];
    for (auto _ : state) {
        Core::Md5Digest(Data().data(), Data().size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    Processed(state);
}

void BM_Rc4(benchmark::State& state) {
    // The output is allocated outside the loop, so the time holds no allocation. Each call is
    // given the key anew and therefore starts a new key stream.
    std::string out(kDataSize, '\0');
    const std::string key = Core::CryptAlgorithm::RandomBytes(16);
    for (auto _ : state) {
        Core::Rc4Crypt(Bytes(key), key.size(), Bytes(Data()),
                       reinterpret_cast<uint8_t*>(out.data()), kDataSize);
        benchmark::DoNotOptimize(out.data());
    }
    Processed(state);
}

// The first argument is the key length in bits, 128 or 256, which makes a key of 16 or 32 bytes;
// the second picks the direction.
void BM_AesCbc(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    const bool decrypt = state.range(1) != 0;
    const std::string key = Core::CryptAlgorithm::RandomBytes(static_cast<size_t>(bits / 8));
    Core::AesCipher cipher;
    // The sizes are set before the key, because the key length decides how many round keys are
    // expanded. The key is set outside the loop, so its expansion is not timed.
    cipher.SetSizes(bits, 128);
    if (decrypt) {
        cipher.SetDecryptKey(Bytes(key));
    } else {
        cipher.SetEncryptKey(Bytes(key));
    }
    std::string out(kDataSize, '\0');
    auto* target = reinterpret_cast<uint8_t*>(out.data());
    for (auto _ : state) {
        if (decrypt) {
            // The input is the random data itself and not something encrypted before, so the
            // result has no meaning; CBC decryption does the same work on any blocks.
            cipher.DecryptBlocks(Bytes(Data()), target, kDataSize / 16, Core::AesChainMode::Cbc);
        } else {
            cipher.EncryptBlocks(Bytes(Data()), target, kDataSize / 16, Core::AesChainMode::Cbc);
        }
        benchmark::DoNotOptimize(out.data());
    }
    Processed(state);
}

// Runs a program to its end under /usr/bin/time; answers its exit status and its peak resident
// memory in KiB (a child spawned from this large process would count this one's pages too).
int RunMeasured(std::vector<std::string> arguments, long& peakKiB) {
    const fs::path measured = Folder() / "security-peak.txt";
    // The program becomes an argument of time, which writes the peak (%M) to a file of its own
    // with -o, apart from the program's messages, and passes on the program's exit status.
    arguments.insert(arguments.begin(), {"/usr/bin/time", "-f", "%M", "-o", measured.string()});
    const int status = BenchPrograms::Run(std::move(arguments));
    std::ifstream(measured) >> peakKiB;
    return status;
}

const fs::path& DataFile() {
    static const fs::path file = [] {
        // The folder may not exist yet when this is the first benchmark to run. The file is
        // rewritten once per process, because Data is random and an older file would hold other
        // bytes.
        fs::create_directories(Folder());
        const fs::path path = Folder() / "security-data.bin";
        std::ofstream(path, std::ios::binary) << Data();
        return path;
    }();
    return file;
}

// The large sample encrypted with AES-128 by qpdf; empty when it cannot be made.
const fs::path& EncryptedSample() {
    // The outcome is kept for the whole process, an empty path included, so a failure is not tried
    // again. A copy that already exists is used as it is, without running qpdf.
    static const fs::path file = []() -> fs::path {
        if (LargeFile().empty()) {
            return {};
        }
        const fs::path path = Folder() / "security-large-aes128.pdf";
        if (!fs::exists(path) &&
            BenchPrograms::Run({"qpdf", "--encrypt", "u", "o", "128", "--use-aes=y", "--",
                                LargeFile().string(), path.string()}) > 3) {
            return {};
        }
        return path;
    }();
    return file;
}

// One program run per iteration; "{plain}", "{encrypted}", "{data}" and "{out}" stand for the
// sample, its encrypted copy, the 64 MB of data and an output file.
void Program(benchmark::State& state, std::vector<std::string> arguments) {
    // Every program writes to this one file, each run replacing the last.
    const fs::path output = Folder() / "security-output.pdf";
    // A placeholder is replaced only when it is the whole argument. This happens before the loop,
    // so making a sample is never part of the measured time.
    for (std::string& argument : arguments) {
        if (argument == "{plain}" || argument == "{encrypted}") {
            const fs::path& path = argument == "{plain}" ? LargeFile() : EncryptedSample();
            if (path.empty()) {
                state.SkipWithError("the sample file cannot be made here");
                return;
            }
            argument = path.string();
        } else if (argument == "{data}") {
            argument = DataFile().string();
        } else if (argument == "{out}") {
            argument = output.string();
        }
    }
    long peak = 0;
    for (auto _ : state) {
        // Any status other than 0 ends the benchmark as skipped, so the time of a failed run is
        // not reported as a result.
        if (RunMeasured(arguments, peak) != 0) {
            state.SkipWithError((arguments[0] + " failed").c_str());
            return;
        }
    }
    // The figure belongs to the last iteration, as each run overwrites it; 204,800 KiB are
    // reported as 200.
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

// Points into the build directory, so the pdfcore of this build is measured, while qpdf and
// openssl are found through the PATH.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rc4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AesCbc)
    ->ArgNames({"bits", "decrypt"})
    ->Args({128, 0})
    ->Args({128, 1})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMillisecond);
// Real time is needed because the work is done in a child process, whose processor time is not
// counted as this one's. It also adds "/real_time" to the benchmark's name.
BENCHMARK_CAPTURE(Program, openssl_md5, {"openssl", "dgst", "-md5", "{data}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The result goes to /dev/null, which keeps the writing of 64 MB to disk out of the comparison.
BENCHMARK_CAPTURE(Program, openssl_aes_128_cbc,
                  {"openssl", "enc", "-aes-128-cbc", "-nopad", "-K",
                   "000102030405060708090a0b0c0d0e0f", "-iv", "00000000000000000000000000000000",
                   "-in", "{data}", "-out", "/dev/null"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The password o is the owner password with which EncryptedSample was made; u is its user
// password.
BENCHMARK_CAPTURE(Program, pdfcore_decrypt,
                  {kPdfcore, "decrypt", "{encrypted}", "{out}", "--password", "o"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, qpdf_decrypt,
                  {"qpdf", "--password=u", "--decrypt", "{encrypted}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// This and the qpdf run below use the same sample, passwords and method, so that their ratio
// compares like with like.
BENCHMARK_CAPTURE(Program, pdfcore_encrypt_aes128,
                  {kPdfcore, "encrypt", "{plain}", "{out}", "--user", "u", "--owner", "o",
                   "--method", "aes-128"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, qpdf_encrypt_aes128,
                  {"qpdf", "--encrypt", "u", "o", "128", "--use-aes=y", "--", "{plain}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Program, pdfcore_encrypt_aes256,
                  {kPdfcore, "encrypt", "{plain}", "{out}", "--user", "u", "--owner", "o",
                   "--method", "aes-256"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// No --use-aes here: with 256-bit keys qpdf encrypts with AES anyway.
BENCHMARK_CAPTURE(Program, qpdf_encrypt_aes256,
                  {"qpdf", "--encrypt", "u", "o", "256", "--", "{plain}", "{out}"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Written out instead of BENCHMARK_MAIN because the reporter has to remain after the run: it has
// seen the results from which the ratios are printed.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchPrograms::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nTime of qpdf / time of pdfcore (above 1: pdfcore is faster):\n");
    // The names must match the registered ones exactly, with "Program/" in front and "/real_time"
    // behind, so renaming a capture means changing it here too. With 600 ms for qpdf and 400 ms
    // for pdfcore the ratio is 1.5.
    reporter.PrintRatio("Program/pdfcore_decrypt/real_time", "Program/qpdf_decrypt/real_time");
    reporter.PrintRatio("Program/pdfcore_encrypt_aes128/real_time",
                        "Program/qpdf_encrypt_aes128/real_time");
    reporter.PrintRatio("Program/pdfcore_encrypt_aes256/real_time",
                        "Program/qpdf_encrypt_aes256/real_time");
    benchmark::Shutdown();
    return 0;
}
