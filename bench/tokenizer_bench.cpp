// Tokenizer throughput over the bytes of a real PDF file, read the way the file reader reads
// it: objects token by token, stream data skipped, cross-reference entries by integers and
// entry types. The file is made once by Ghostscript (many pages with links and outline
// entries) and rewritten by qpdf without object streams, so that every object is plain syntax.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_programs.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/input_buffer.h"
#include "engine/syntax/parser/token_reader.h"
#include "engine/syntax/parser/tokens.h"

namespace {

namespace fs = std::filesystem;

using BenchPrograms::RunChecked;

// Two nested loops write 400 pages of 24 rows, so 9600 links, each with a line of text beside it
// and one outline entry per page. Row 1 puts its link between y = 40 and 60 with the text baseline
// at 45; row 24 reaches y = 750, still under the 792 that the outline view names as its top.
// Inside parentheses PostScript substitutes nothing, so "page" and "row" stay literal there.
constexpr std::string_view kPostScript = R"(%!PS
/Helvetica findfont 9 scalefont setfont
1 1 400 {
  /page exch def
  1 1 24 {
    /row exch def
    [ /Rect [ 40 row 30 mul 10 add 300 row 30 mul 30 add ] /Border [ 0 0 1 ]
      /Color [ 0 0.5 1 ] /Action << /Subtype /URI /URI (https://example.org/page/row) >>
      /Subtype /Link /ANN pdfmark
    50 row 30 mul 15 add moveto (Link text with some words, numbers 12 -3.5 and more) show
  } for
  [ /Title (Page entry) /Page page /View [ /XYZ 0 792 1.5 ] /OUT pdfmark
  showpage
} for
)";

// The static local is filled by the first call, and later calls get the same bytes. On disk the
// sample outlives the process and its existence is the one thing tested, so a change to
// kPostScript or to the tool arguments takes effect after the old PDF is deleted.
const std::vector<uint8_t>& SampleFile() {
    static const std::vector<uint8_t> bytes = [] {
        fs::path folder = fs::path(VORLA_BINARY_DIR) / "bench-data";
        fs::path pdf = folder / "tokenizer-sample.pdf";
        if (!fs::exists(pdf)) {
            fs::create_directories(folder);
            fs::path ps = folder / "tokenizer-sample.ps";
            fs::path raw = folder / "tokenizer-sample-gs.pdf";
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before Ghostscript reads it.
            std::ofstream(ps, std::ios::binary) << kPostScript;
            RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                        "-sOutputFile=" + raw.string(), ps.string()});
            // qpdf writes under another name in the same folder and the rename comes last, so a
            // run stopped halfway leaves no partial file under the name the existence test looks
            // for.
            fs::path temporary = folder / "tokenizer-sample.tmp.pdf";
            RunChecked({"qpdf", "--object-streams=disable", raw.string(), temporary.string()});
            fs::rename(temporary, pdf);
        }
        std::ifstream in(pdf, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// The position after the "endstream" that follows from, or the end.
int64_t AfterStreamData(const std::vector<uint8_t>& bytes, int64_t from) {
    constexpr std::string_view kEnd = "endstream";
    std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The search goes by the word and not by the stream's /Length. With the word found at 1500 the
    // answer is 1509, the first byte after its nine letters.
    size_t at = all.find(kEnd, static_cast<size_t>(from));
    return at == std::string_view::npos ? static_cast<int64_t>(bytes.size())
                                        : static_cast<int64_t>(at + kEnd.size());
}

// Whether the next token is an integer, without consuming it.
bool LooksLikeInteger(Core::InputBuffer& buffer) {
    if (buffer.GetSize() == 0) {
        return false;
    }
    // The catch sits between Mark and Restore, so the position is put back whether the scan gives
    // a token or throws a token exception; the caller then reads the same integer again.
    buffer.Mark();
    bool integer = false;
    try {
        Core::CTokenData token;
        integer = Core::CToken::Scan_Token(buffer, token) && token.kind == Core::TK_Int;
    } catch (const Core::CToken_Exception&) {
        integer = false;
    }
    buffer.Restore();
    return integer;
}

// Reads the file's tokens; answers the bytes that went through the tokenizer.
int64_t ReadFile(const std::vector<uint8_t>& bytes, int64_t& tokens) {
    Core::MemoryInputBuffer buffer(bytes.data(), bytes.size());
    int64_t skipped = 0;
    Core::CTokenData token;
    for (;;) {
        try {
            if (!Core::CToken::Scan_Token(buffer, token)) {
                break;
            }
        } catch (const Core::CToken_Exception&) {
            break;  // the data ended
        }
        ++tokens;
        if (token.kind != Core::TK_Keyword) {
            continue;
        }
        const int32_t code = token.keyword;
        if (code == Core::CToken::KW_Stream) {
            // The position is now just behind the keyword "stream". Compressed data scanned as
            // syntax would give meaningless tokens, so it is jumped over together with its closing
            // word: from 1000 to 1509 adds 509 to skipped. The tokenizer does not see that
            // "endstream", hence the extra count below.
            int64_t from = buffer.GetPosition();
            int64_t to = AfterStreamData(bytes, from);
            buffer.Skip(to - from);
            skipped += to - from;
            ++tokens;  // endstream
        } else if (code == Core::CToken::KW_Xref) {
            int64_t first = 0;
            int64_t count = 0;
            // One turn for each subsection: a header "0 3" is followed by three entries, then
            // perhaps another header. The look-ahead ends the loop without consuming what follows
            // the table, so the keyword "trailer" is left for the outer loop.
            while (LooksLikeInteger(buffer) && Core::CToken::Load_Token_Int(buffer, first) &&
                   Core::CToken::Load_Token_Int(buffer, count)) {
                for (int64_t i = 0; i < count; ++i) {
                    int64_t offset = 0;
                    int64_t generation = 0;
                    Core::CToken::Load_Token_Int(buffer, offset);
                    Core::CToken::Load_Token_Int(buffer, generation);
                    // The entry type is read as raw bytes and not as a token. Near the end of the
                    // data fewer than three may arrive, so the count actually read is handed on as
                    // the length.
                    uint8_t rest[3];
                    size_t position = 0;
                    int32_t used = 0;
                    size_t got = buffer.ReadBytes(rest, sizeof rest);
                    Core::CToken::Load_Token_nf(rest, got, position, used);
                    tokens += 3;
                }
            }
        }
    }
    // Stream data is the one thing subtracted; cross-reference entries stay in the figure because
    // they were parsed.
    return static_cast<int64_t>(bytes.size()) - skipped;
}

void BM_TokenizeRealFile(benchmark::State& state) {
    // Fetched before the timed loop, so that generating and loading the sample does not count.
    const std::vector<uint8_t>& bytes = SampleFile();
    int64_t tokenized = 0;
    int64_t tokens = 0;
    for (auto _ : state) {
        // The result is overwritten by each pass over the same bytes, while tokens keeps adding
        // up. That is why the byte figure is multiplied by the iterations below and the token
        // total is not: the rate counter divides it by the time of the whole run.
        tokenized = ReadFile(bytes, tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * tokenized);
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["syntax_bytes"] = static_cast<double>(tokenized);
    state.counters["tokens_per_s"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TokenizeRealFile)->Unit(benchmark::kMillisecond);

// The reader's hot look-ahead: after an integer, is the next token an integer too?
void BM_PeekIntegerPairs(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        // Each round gives one reference and one plain number, for example "/Kid 5 0 R /W 35 ", so
        // the look-ahead meets both outcomes equally often.
        text += "/Kid " + std::to_string(i) + " 0 R /W " + std::to_string(i * 7) + " ";
    }
    std::vector<uint8_t> bytes(text.begin(), text.end());
    for (auto _ : state) {
        Core::MemoryInputBuffer buffer(bytes.data(), bytes.size());
        Core::TokenReader reader(buffer);
        Core::CTokenData token;
        int64_t references = 0;
        while (reader.Next(token)) {
            // At "5" the next token is the integer 0 and the one behind it is R, so both are
            // skipped and a reference is counted. At "35" a name follows and the first test
            // already fails. The last argument, 1, looks one token beyond the next.
            if (token.kind == Core::TK_Int && reader.PeekIs(Core::TK_Int) &&
                reader.PeekIs(Core::TK_R, Core::CToken::KW_None, 1)) {
                reader.Skip();
                reader.Skip();
                ++references;
            }
        }
        // Keeps the count in use, so the compiler cannot drop the work that leads to it.
        benchmark::DoNotOptimize(references);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_PeekIntegerPairs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
