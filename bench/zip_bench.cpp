// Packing a DOCX package: `pdfcore zip` (the suite's ZIP writer and its deflate encoder) on the
// part tree of a 20 MB Word document, beside `zip -8 -r -X` of the same tree, each once under
// /usr/bin/time -v: wall time, peak memory and the archive's size. The deflate encoder alone
// also runs in process on the document part, beside zlib at the same level.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "common/zip/deflate_encoder.h"

namespace {

namespace fs = std::filesystem;
using BenchPrograms::Measure;
using BenchPrograms::Measures;

// The tool is taken from the build tree by its path, so it has to be built before the packing
// benchmark runs.
const std::string kPdfcore = std::string(VORLA_BINARY_DIR) + "/tools/pdfcore/pdfcore";

// Creates missing parent folders first, because an ofstream does not make them. Binary mode keeps
// the picture bytes and line ends unchanged on every platform.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Paragraphs of runs with formatting, words drawn from a vocabulary as a text has them.
std::string DocumentPart(size_t size) {
    static const char* kWords[] = {
        "the",       "document", "converter", "page",   "table",     "of",     "and",
        "quarterly", "figures",  "revenue",   "region", "north",     "south",  "customer",
        "invoice",   "total",    "number",    "report", "signature", "annex",  "clause",
        "agreement", "party",    "shall",     "within", "days",      "notice", "payment"};
    // The fixed seed gives the same sequence of numbers in each run, so timings and sizes can be
    // compared between runs.
    std::mt19937 random(3);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    // The size is checked only between paragraphs, so the text ends on a whole paragraph and runs
    // past the requested size by less than one paragraph plus the closing tags.
    while (xml.size() < size) {
        xml += "<w:p><w:pPr><w:spacing w:before=\"" + std::to_string(random() % 240) +
               "\" w:after=\"0\"/><w:jc w:val=\"" + (random() % 3 == 0 ? "both" : "left") +
               "\"/></w:pPr>";
        const int runs = 1 + static_cast<int>(random() % 4);
        for (int r = 0; r < runs; ++r) {
            // The font size is an even number from 18 to 28, for example 18 + 2 * 3 = 24.
            xml += "<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\"/><w:sz w:val=\"" +
                   std::to_string(18 + 2 * (random() % 6)) + "\"/>";
            if (random() % 4 == 0)
                xml += "<w:b/>";
            xml += "</w:rPr><w:t xml:space=\"preserve\">";
            const int words = 3 + static_cast<int>(random() % 14);
            for (int w = 0; w < words; ++w) {
                xml += kWords[random() % std::size(kWords)];
                xml += random() % 9 == 0 ? ", " : " ";
            }
            // A number from 0 to 9999 ends each run, so that the text is not made of repeated
            // words alone.
            xml += std::to_string(random() % 10000) + "</w:t></w:r>";
        }
        xml += "</w:p>\n";
    }
    return xml + "</w:body></w:document>";
}

// The part tree of a 20 MB document, made once into bench-data; the entries as pdfcore zip
// takes them.
std::vector<std::string> PartTree(fs::path& root) {
    // The folder is handed back through root, since both callers need it besides the entries.
    root = BenchPrograms::DataFolder() / "docx-parts";
    const fs::path document = root / "word" / "document.xml";
    // The document part stands for the whole tree: it is written last, so a run that stops before
    // reaching it builds everything again. A change to the generated parts shows only after the
    // folder is deleted.
    if (!fs::exists(document)) {
        WriteFile(root / "[Content_Types].xml",
                  "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                  "package/2006/content-types\"><Default Extension=\"xml\" "
                  "ContentType=\"application/xml\"/></Types>");
        WriteFile(root / "_rels" / ".rels", "<?xml version=\"1.0\"?><Relationships/>");
        WriteFile(root / "docProps" / "app.xml", "<?xml version=\"1.0\"?><Properties/>");
        WriteFile(root / "docProps" / "core.xml", "<?xml version=\"1.0\"?><cp:coreProperties/>");
        WriteFile(root / "word" / "settings.xml", "<?xml version=\"1.0\"?><w:settings/>");
        WriteFile(root / "word" / "_rels" / "document.xml.rels",
                  "<?xml version=\"1.0\"?><Relationships/>");
        std::string styles;
        for (int i = 0; i < 400; ++i)
            styles += "<w:style w:type=\"paragraph\" w:styleId=\"S" + std::to_string(i) +
                      "\"><w:name w:val=\"Style " + std::to_string(i) + "\"/></w:style>\n";
        WriteFile(root / "word" / "styles.xml", "<w:styles>" + styles + "</w:styles>");
        // Pictures: already compressed data, as PNG and JPEG files are.
        std::mt19937 random(11);
        for (int i = 1; i <= 3; ++i) {
            // Random bytes give deflate nothing to shorten, so these three files, 1.5 million
            // bytes together, stay about that size in either archive.
            std::string picture(500000, '\0');
            for (char& byte : picture)
                byte = static_cast<char>(random());
            WriteFile(root / "word" / "media" / ("image" + std::to_string(i) + ".png"), picture);
        }
        // 18 << 20 is 18874368 bytes; with the pictures the tree comes to about 20 million.
        WriteFile(document, DocumentPart(size_t{18} << 20));
    }
    std::vector<std::string> entries;
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        // Folders are skipped. An entry is the name inside the archive, an equals sign and the
        // file to read, as in word/document.xml=<root>/word/document.xml.
        if (file.is_regular_file())
            entries.push_back(fs::relative(file.path(), root).string() + "=" +
                              file.path().string());
    }
    return entries;
}

// Runs the command, reports the time measured for the child process as the iteration time, and
// derives the counters from the archive left on disk.
void RunPacker(benchmark::State& state, const std::string& name,
               const std::vector<std::string>& command, const fs::path& archive) {
    Core::Testing::ScratchFolder scratch;
    Measure measure;
    for (auto _ : state) {
        // zip updates an archive that already exists, so a leftover from an earlier run would
        // change the work being measured.
        fs::remove(archive);
        if (!BenchPrograms::RunTimed(command, scratch / "time.txt", measure, scratch / "out.txt")) {
            // Returning here keeps a failed run out of Measures and avoids asking for the size of
            // an archive that may not exist.
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(measure.seconds);
    }
    Measures()[name] = measure;
    const double size = static_cast<double>(fs::file_size(archive));
    state.counters["peak_MB"] = measure.peakMegabytes;
    state.counters["archive_MB"] = size / (1 << 20);
    // Kept between calls, so the run named zip must come first in the same process. If it is
    // filtered out or fails, the size stays 0 and the ratios are left out instead of dividing by
    // zero.
    static double zipSize = 0;
    if (name == "zip") {
        zipSize = size;
    } else if (zipSize > 0) {
        const Measure& zip = Measures()["zip"];
        state.counters["time_vs_zip"] = measure.seconds / zip.seconds;
        state.counters["memory_vs_zip"] = measure.peakMegabytes / zip.peakMegabytes;
        state.counters["size_vs_zip"] = size / zipSize;
    }
}

void BM_PackDocxZip(benchmark::State& state) {
    fs::path root;
    // Called to make the tree and set root; the entry list is dropped because zip walks the folder
    // itself.
    PartTree(root);
    const fs::path archive = BenchPrograms::DataFolder() / "zip-8.docx";
    // env -C enters the folder first, so the archived names are relative to it. A relative archive
    // path would also be resolved from there.
    RunPacker(state, "zip",
              {"env", "-C", root.string(), "zip", "-q", "-8", "-r", "-X", archive.string(), "."},
              archive);
}

void BM_PackDocxPdfcore(benchmark::State& state) {
    fs::path root;
    std::vector<std::string> command = {kPdfcore, "zip"};
    const fs::path archive = BenchPrograms::DataFolder() / "pdfcore.docx";
    command.push_back(archive.string());
    for (std::string& entry : PartTree(root))
        command.push_back(std::move(entry));
    RunPacker(state, "pdfcore", command, archive);
}

// Built once, on the first call, which both callers make before their timed loop. Both encoders
// therefore compress the same 4 MiB.
const std::vector<uint8_t>& DocumentBytes() {
    static const std::vector<uint8_t> bytes = [] {
        const std::string xml = DocumentPart(size_t{4} << 20);
        return std::vector<uint8_t>(xml.begin(), xml.end());
    }();
    return bytes;
}

void BM_DeflateLevel8(benchmark::State& state) {
    const std::vector<uint8_t>& input = DocumentBytes();
    size_t size = 0;
    for (auto _ : state) {
        size = 0;
        // The sink only counts, so no time goes into storing the output. The count restarts in
        // each iteration, and after the loop it holds the size of one complete stream.
        Common::ZIP::DeflateEncoder encoder(8, [&size](const uint8_t*, size_t n) {
            size += n;
            return true;
        });
        encoder.Write(input.data(), input.size());
        encoder.Finish();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] = static_cast<double>(input.size()) / static_cast<double>(size);
}

void BM_ZlibLevel8(benchmark::State& state) {
    const std::vector<uint8_t>& input = DocumentBytes();
    // compressBound covers the worst case for this input, so one deflate call can finish the
    // stream without growing the buffer.
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(input.size())));
    size_t size = 0;
    for (auto _ : state) {
        // Zeroed fields make zlib use its own allocation functions, and they have to be set before
        // deflateInit2.
        z_stream stream{};
        // Negative window bits give a raw deflate stream with a 32 KB window and no zlib header or
        // checksum, which is the form ZIP entries hold.
        deflateInit2(&stream, 8, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        size = stream.total_out;
        // Set-up and release are inside the loop, as the encoder's construction and destruction
        // are in the other benchmark.
        deflateEnd(&stream);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] = static_cast<double>(input.size()) / static_cast<double>(size);
}

}  // namespace

// The reference first, so that pdfcore's run can report the ratios.
BENCHMARK(BM_PackDocxZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackDocxPdfcore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZlibLevel8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateLevel8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
