// The engine server's PostScript-to-PDF converter: build/services/engine_server/ps2pdf.
//
//   ps2pdf [-producer NAME] [-creator NAME] INPUT OUTPUT
//
// Ghostscript's pdfwrite device makes the PDF; the two names become the document information
// (given after the input, so that the input's own %%Creator does not win). The output is
// left only when Ghostscript ended well: after a PostScript error it leaves a partial file. A
// run that takes longer than ten minutes (VORLA_PS2PDF_SECONDS, for tests) is ended and leaves
// nothing. The exit code is 0 for a PDF made, 1 otherwise, 2 for a wrong command line.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/process/run_program.h"

namespace fs = std::filesystem;

namespace {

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
    const fs::path input = files[0];
    const fs::path output = files[1];
    // Ghostscript writes beside the output; only a finished file takes the output's name.
    const fs::path partial = output.string() + ".part" + std::to_string(::getpid());
    const std::string docinfo = "[ /Producer " + HexString(producer) + " /Creator " +
                                HexString(creator) + " /DOCINFO pdfmark";
    Platform::RunOptions options;
    options.timeLimit = TimeLimit();
    const Platform::ProgramResult run = Platform::RunProgram(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
         "-sOutputFile=" + partial.string(), "-f", input.string(), "-c", docinfo},
        options);
    std::error_code error;
    if (!run.started || run.timedOut || run.exitCode != 0) {
        fs::remove(partial, error);
        return 1;
    }
    fs::rename(partial, output, error);
    if (error) {
        fs::remove(partial, error);
        return 1;
    }
    return 0;
}
