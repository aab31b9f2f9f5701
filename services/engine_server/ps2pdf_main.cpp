// The engine server's converter: build/services/engine_server/ps2pdf.
//
//   ps2pdf [-producer NAME] [-creator NAME] INPUT OUTPUT
//
// Ghostscript's pdfwrite device makes the PDF of a PostScript or PDF input; the two names
// become the document information (given after the input, so that the input's own %%Creator
// does not win). A TIFF becomes a PDF of its pages, each the size of its picture at the
// resolution it states (read through libtiff, then Ghostscript without lossy image filters); a
// text is laid out in Courier first. The output is left only when the run ended well: after a
// PostScript error Ghostscript leaves a partial file, and of a damaged PDF (or TIFF) whatever
// it could read, which would pass for the document. A run that takes longer than ten minutes
// (VORLA_PS2PDF_SECONDS, for tests), or that is ended by a signal, ends what it started and
// leaves nothing; so does a converter whose parent dies. The exit code is 0 for a PDF made, 1
// otherwise with the reason on standard error, 2 for a wrong command line.

#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/strings/text_file_reader.h"
#include "services/engine_server/converter/child_process.h"
#include "services/engine_server/converter/document_kind.h"
#include "services/engine_server/converter/text_post_script.h"
#include "services/engine_server/converter/tiff_post_script.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

volatile sig_atomic_t ended = 0;

void OnEnd(int) {
    ended = 1;
}

// A PostScript string of any bytes, as hexadecimal digits.
std::string HexString(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

std::chrono::seconds TimeLimit() {
    if (const char* seconds = std::getenv("VORLA_PS2PDF_SECONDS")) {
        const long value = std::strtol(seconds, nullptr, 10);
        if (value > 0)
            return std::chrono::seconds(value);
    }
    return std::chrono::minutes(10);
}

struct Run {
    bool done = false;   // started and ended with 0
    std::string output;  // what it wrote to its standard output and error
};

// Runs a program that dies with this one, its output read into the result, until it ends,
// the time runs out or this program is told to end.
Run RunChild(const std::vector<std::string>& argv, Clock::time_point deadline) {
    Run run;
    bool late = false;
    ChildProcess::Options options;
    options.cancelled = [&] {
        late = late || Clock::now() > deadline;
        return ended != 0 || late;
    };
    options.errors = &run.output;
    options.outputToo = true;
    options.searchPath = true;
    int exitCode = -1;
    const bool started = ChildProcess::RunAndWait(argv, options, &exitCode);
    run.done = started && exitCode == 0 && !late && ended == 0;
    if (late)
        run.output = "the conversion took too long";
    return run;
}

// The line of a program's output that says what went wrong: Ghostscript's "Error:" line, else
// the last line it wrote.
std::string Reason(const std::string& output) {
    std::string last;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.rfind("Error:", 0) == 0)
            return line;
        if (!line.empty())
            last = line;
    }
    return last.empty() ? "the converter gave no reason" : last;
}

// What Ghostscript could not read of a damaged PDF: the first of its "**** Error:" lines, where
// it says that the output may be incorrect; empty when it read the whole document (it repairs
// what it can, such as a broken cross-reference table, without a word).
std::string PdfDamage(const std::string& output) {
    constexpr std::string_view kMark = "**** Error:";
    const std::size_t at = output.find(kMark);
    if (at == std::string::npos)
        return {};
    std::size_t start = at + kMark.size();
    const std::size_t end = output.find('\n', start);
    std::string said = output.substr(start, end == std::string::npos ? end : end - start);
    said.erase(0, said.find_first_not_of(' '));
    while (!said.empty() && (said.back() == ' ' || said.back() == '\r'))
        said.pop_back();
    return said.empty() ? "Ghostscript could not read all of it" : said;
}

std::string FirstBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string start(4096, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    return start;
}

int Fail(const fs::path& input, const std::string& reason) {
    std::fprintf(stderr, "ps2pdf: %s: %s\n", input.filename().c_str(), reason.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string producer = "Vorla PDF";
    std::string creator = "Vorla PDF";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "-producer" || argument == "-creator") && i + 1 < argc) {
            (argument == "-producer" ? producer : creator) = argv[++i];
            continue;
        }
        files.push_back(argument);
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: ps2pdf [-producer NAME] [-creator NAME] INPUT OUTPUT\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = OnEnd;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // The engine server that waits for the PDF is gone: nobody would take it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const fs::path input = files[0];
    const fs::path output = files[1];
    const std::string own = std::to_string(::getpid());
    // Ghostscript writes beside the output; only a finished file takes the output's name.
    const fs::path partial = output.string() + ".part" + own;
    std::vector<fs::path> scratch = {partial};
    auto cleanUp = [&] {
        std::error_code error;
        for (const fs::path& file : scratch)
            fs::remove(file, error);
        // An empty output is the caller's reservation of the name, which a run that ends here
        // does not fill.
        if (ended && fs::exists(output, error) && fs::file_size(output, error) == 0)
            fs::remove(output, error);
    };
    const Clock::time_point deadline = Clock::now() + TimeLimit();

    std::error_code error;
    if (!fs::is_regular_file(input, error)) {
        return Fail(input, "no such file");
    }
    const DocumentKind kind = DocumentKindOf(FirstBytes(input));
    fs::path source = input;
    std::vector<std::string> imageOptions;
    if (kind == DocumentKind::Unknown) {
        return Fail(input, std::string("the converter takes PostScript, PDF, TIFF and text, not ") +
                               DocumentKindName(kind));
    }
    if (kind == DocumentKind::Text) {
        TextFileReader reader(input.u16string());
        std::u16string text;
        if (!reader.ReadText(text))
            return Fail(input, "the text cannot be read");
        source = output.string() + ".text" + own + ".ps";
        scratch.push_back(source);
        std::ofstream(source, std::ios::binary) << TextPostScript::FromText(text);
    } else if (kind == DocumentKind::Tiff) {
        source = output.string() + ".tiff" + own + ".ps";
        scratch.push_back(source);
        std::string reason;
        std::ofstream pictures(source, std::ios::binary);
        const bool written = TiffPostScript::Write(input, pictures, reason);
        pictures.close();
        if (!written || !pictures) {
            cleanUp();
            return Fail(input, "the TIFF cannot be converted: " +
                                   (written ? "its pictures cannot be written" : reason));
        }
        // The pictures keep every pixel.
        imageOptions = {"-dAutoFilterColorImages=false", "-dColorImageFilter=/FlateEncode",
                        "-dAutoFilterGrayImages=false",  "-dGrayImageFilter=/FlateEncode",
                        "-dDownsampleColorImages=false", "-dDownsampleGrayImages=false",
                        "-dDownsampleMonoImages=false"};
    }
    const std::string docinfo = "[ /Producer " + HexString(producer) + " /Creator " +
                                HexString(creator) + " /DOCINFO pdfmark";
    std::vector<std::string> command = {"gs",
                                        "-q",
                                        "-dSAFER",
                                        "-dBATCH",
                                        "-dNOPAUSE",
                                        "-sDEVICE=pdfwrite",
                                        "-sOutputFile=" + partial.string()};
    command.insert(command.end(), imageOptions.begin(), imageOptions.end());
    command.insert(command.end(), {"-f", source.string(), "-c", docinfo});
    const Run converted = RunChild(command, deadline);
    if (!converted.done || ended) {
        const std::string reason = ended ? "the conversion was ended" : Reason(converted.output);
        cleanUp();
        return Fail(input, reason);
    }
    if (kind == DocumentKind::Pdf) {
        if (const std::string damage = PdfDamage(converted.output); !damage.empty()) {
            cleanUp();
            return Fail(input, "the PDF is damaged: " + damage);
        }
    }
    fs::rename(partial, output, error);
    if (error) {
        cleanUp();
        return Fail(input, "the PDF cannot be written: " + error.message());
    }
    cleanUp();
    return 0;
}
