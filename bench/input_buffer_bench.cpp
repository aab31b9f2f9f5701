// Byte-wise reading through the engine's input buffers, the way the tokenizer reads, and
// byte-wise writing into a memory output buffer.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/runtime/file.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/base/runtime/output_buffer.h"

namespace {

// Measures the cost per byte of reading from memory and from a file, and of writing to memory,
// over the same 8 MiB of generated bytes. Data() makes the bytes once, and SharedFile() writes
// them once to a scratch file. The readers return a sum that depends on the bytes read, and the
// benchmarks pass it to DoNotOptimize so that the reading cannot be dropped as unused.
constexpr size_t kDataSize = 8 << 20;

const std::string& Data() {
    static const std::string data = [] {
        std::string bytes(kDataSize, '\0');
        uint32_t state = 12345;
        for (char& c : bytes) {
            // Unsigned arithmetic wraps at 2^32, so the sequence is the same everywhere. The top
            // byte is taken because the low bits of such a generator repeat after short periods.
            // The first state is 3554416254, which gives the byte 211.
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        return bytes;
    }();
    return data;
}

// The data as a file in a scratch folder of the build, removed at exit.
class DataFile {
public:
    DataFile() {
        std::filesystem::path base = std::filesystem::path(VORLA_BINARY_DIR) / "bench-scratch";
        std::filesystem::create_directories(base);
        std::string pattern = (base / "input-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` must be writable and afterwards holds
        // the folder's real name.
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            // The temporary stream is closed, and its data flushed, before the file is opened for
            // reading.
            std::ofstream(folder_ / "data.bin", std::ios::binary)
                .write(Data().data(), static_cast<std::streamsize>(Data().size()));
            file_.Open(folder_ / "data.bin", true);
        }
    }
    ~DataFile() {
        // Closed before its folder is removed. The error code keeps remove_all from throwing out
        // of a destructor.
        file_.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    Core::File& Get() { return file_; }

private:
    std::filesystem::path folder_;
    Core::File file_;
};

DataFile& SharedFile() {
    static DataFile file;
    return file;
}

// Reads every byte with ReadByte and folds it into a checksum.
uint64_t ReadEveryByte(Core::InputBuffer& buffer) {
    uint64_t sum = 0;
    // Counts bytes instead of testing for the end, so the buffer must have kDataSize bytes left.
    for (size_t i = 0; i < kDataSize; ++i)
        sum = sum * 31 + buffer.ReadByte();
    return sum;
}

// Looks at each byte before taking it, as the tokenizer's dispatch does.
uint64_t PeekAndReadEveryByte(Core::InputBuffer& buffer) {
    uint64_t sum = 0;
    // 255 also occurs as a data byte, so it ends the loop only when GetSize is 0 as well.
    while (buffer.PeekByte() != 255 || buffer.GetSize() != 0)
        sum += buffer.ReadByte();
    return sum;
}

void BM_MemoryReadByte(benchmark::State& state) {
    Core::MemoryInputBuffer buffer(Data());
    for (auto _ : state) {
        // Mark and Restore return the one buffer to its start, so that every iteration reads the
        // full data.
        buffer.Mark();
        benchmark::DoNotOptimize(ReadEveryByte(buffer));
        buffer.Restore();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_MemoryReadByte)->Unit(benchmark::kMillisecond);

void BM_MemoryPeekAndRead(benchmark::State& state) {
    Core::MemoryInputBuffer buffer(Data());
    for (auto _ : state) {
        buffer.Mark();
        benchmark::DoNotOptimize(PeekAndReadEveryByte(buffer));
        buffer.Restore();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_MemoryPeekAndRead)->Unit(benchmark::kMillisecond);

void BM_FileReadByte(benchmark::State& state) {
    Core::File& file = SharedFile().Get();
    const auto capacity = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // A new buffer takes the place of Mark and Restore, so building it is part of the time.
        Core::FileInputBuffer buffer(&file, 0, capacity);
        benchmark::DoNotOptimize(ReadEveryByte(buffer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
// The data is 2048 times the smaller capacity and 128 times the larger.
BENCHMARK(BM_FileReadByte)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_FilePeekAndRead(benchmark::State& state) {
    Core::File& file = SharedFile().Get();
    for (auto _ : state) {
        Core::FileInputBuffer buffer(&file, 0, 4096);
        benchmark::DoNotOptimize(PeekAndReadEveryByte(buffer));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_FilePeekAndRead)->Unit(benchmark::kMillisecond);

void BM_MemoryOutputPutChar(benchmark::State& state) {
    const std::string& data = Data();
    for (auto _ : state) {
        // Built anew in each pass, so the memory it takes while filling is part of the cost.
        Core::CMemory_Output_Buffer buffer(1024);
        for (char c : data)
            buffer.PutChar(static_cast<uint8_t>(c));
        benchmark::DoNotOptimize(buffer.GetPosition());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDataSize));
}
BENCHMARK(BM_MemoryOutputPutChar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
