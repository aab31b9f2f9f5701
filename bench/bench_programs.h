#pragma once

// Benchmark support: starts installed programs with an argument vector, for making sample files
// and for timing other tools side by side with ours.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_scratch_folder.h"

extern char** environ;

namespace BenchPrograms {

// Runs argv[0] (looked up in PATH) and answers its exit status. Standard output goes to
// `output` (created), or to /dev/null when it is empty; standard error goes to /dev/null.
inline int Run(std::vector<std::string> arguments, const std::filesystem::path& output = {}) {
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                     output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        throw std::runtime_error(arguments[0] + " did not finish");
    }
    return WEXITSTATUS(status);
}

// As Run, but a status above 3 is a failure (qpdf answers 3 for warnings, which still give a
// usable file).
inline void RunChecked(std::vector<std::string> arguments,
                       const std::filesystem::path& output = {}) {
    const std::string name = arguments.at(0);
    if (Run(std::move(arguments), output) > 3) {
        throw std::runtime_error(name + " failed");
    }
}

// The median of the values (of the two middle ones, for an even count); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// One run of a program: wall seconds, processor seconds (user and system, of the programs it
// waited for too) and peak memory in megabytes.
struct Measure {
    double seconds = 0;
    double peakMegabytes = 0;
    double cpuSeconds = 0;
};

// Runs the command once under /usr/bin/time -v (its report in `report`), standard output to
// `output` when given; false when it fails (ends with a status not among `accepted`).
inline bool RunTimed(const std::vector<std::string>& command, const std::filesystem::path& report,
                     Measure& measure, const std::filesystem::path& output = {},
                     const std::vector<int>& accepted = {0}) {
    std::vector<std::string> timed = {"/usr/bin/time", "-v", "-o", report.string()};
    timed.insert(timed.end(), command.begin(), command.end());
    const auto start = std::chrono::steady_clock::now();
    const int status = Run(timed, output);
    if (std::find(accepted.begin(), accepted.end(), status) == accepted.end()) {
        return false;
    }
    measure.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(report);
    const std::string key = "Maximum resident set size (kbytes):";
    measure.cpuSeconds = 0;
    for (std::string line; std::getline(in, line);) {
        if (const size_t at = line.find(key); at != std::string::npos) {
            measure.peakMegabytes = std::stod(line.substr(at + key.size())) / 1024.0;
        }
        for (const std::string time : {"User time (seconds):", "System time (seconds):"}) {
            if (const size_t at = line.find(time); at != std::string::npos)
                measure.cpuSeconds += std::stod(line.substr(at + time.size()));
        }
    }
    return true;
}

// The build folder's bench-data, where samples are kept once made.
inline std::filesystem::path DataFolder() {
    const std::filesystem::path folder = std::filesystem::path(VORLA_BINARY_DIR) / "bench-data";
    std::filesystem::create_directories(folder);
    return folder;
}

// The document made PDF by LibreOffice (a private profile in the scratch folder) and copied to
// `pdf`; false, with the reason, when it cannot be made.
inline bool OfficeToPdf(const std::filesystem::path& document, const std::filesystem::path& pdf,
                        const Core::Testing::ScratchFolder& scratch, std::string& error) {
    try {
        RunChecked({"soffice", "-env:UserInstallation=file://" + (scratch / "profile").string(),
                    "--headless", "--convert-to", "pdf", "--outdir", scratch.Path().string(),
                    document.string()});
        const std::filesystem::path made = scratch / (document.stem().string() + ".pdf");
        std::filesystem::copy_file(made, pdf, std::filesystem::copy_options::overwrite_existing);
    } catch (const std::exception& e) {
        error = std::string("cannot make the sample: ") + e.what();
        return false;
    }
    return true;
}

// Rows of `columns` ruled cells numbered from 0 in one sheet of LibreOffice Calc, made PDF once and
// kept in bench-data under `name`; empty, with the reason, when it cannot be made.
inline std::string RuledCalcSample(const std::string& name, int rows, std::string& error,
                                   int columns = 8) {
    const std::filesystem::path pdf = DataFolder() / name;
    if (std::filesystem::exists(pdf))
        return pdf.string();
    Core::Testing::ScratchFolder scratch;
    const std::filesystem::path fods = scratch / "sheets.fods";
    std::ofstream out(fods);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
           "<office:automatic-styles><style:style style:name=\"B\" "
           "style:family=\"table-cell\"><style:table-cell-properties fo:border=\"0.5pt solid "
           "#000000\"/></style:style></office:automatic-styles><office:body>"
           "<office:spreadsheet><table:table table:name=\"S\"><table:table-column "
           "table:number-columns-repeated=\""
        << columns << "\"/>";
    for (int r = 0; r < rows; ++r) {
        out << "<table:table-row>";
        for (int c = 0; c < columns; ++c) {
            out << "<table:table-cell table:style-name=\"B\" office:value-type=\"float\" "
                   "office:value=\""
                << r * columns + c << "\"><text:p>" << r * columns + c
                << "</text:p></table:table-cell>";
        }
        out << "</table:table-row>\n";
    }
    out << "</table:table></office:spreadsheet></office:body></office:document>\n";
    out.close();
    if (!OfficeToPdf(fods, pdf, scratch, error))
        return {};
    return pdf.string();
}

// The bash manual, set by groff and made PDF by Ghostscript: a long real file that every
// machine with the tools can make. Made once into bench-data; empty, with the reason, when it
// cannot be made.
inline std::string BashManual(std::string& error) {
    const std::filesystem::path pdf = DataFolder() / "bash-manual.pdf";
    if (std::filesystem::exists(pdf)) {
        return pdf.string();
    }
    Core::Testing::ScratchFolder scratch;
    const std::filesystem::path ps = scratch / "bash.ps";
    const std::filesystem::path made = scratch / "bash.pdf";
    try {
        RunChecked({"man", "-Tps", "bash"}, ps);
        RunChecked({"ps2pdf", ps.string(), made.string()});
    } catch (const std::exception& e) {
        error = std::string("cannot make the bash manual: ") + e.what();
        return {};
    }
    std::filesystem::copy_file(made, pdf, std::filesystem::copy_options::overwrite_existing);
    return pdf.string();
}

// A sample made from the bash manual, kept in bench-data under `name`: `make` writes it to the
// path it is given, running the tools it needs (RunChecked). Empty, with the reason, when it
// cannot be made.
inline std::string ManualSample(
    const std::string& name, std::string& error,
    const std::function<void(const std::string& manual, const std::filesystem::path& made,
                             const std::filesystem::path& scratch)>& make) {
    const std::filesystem::path pdf = DataFolder() / name;
    if (std::filesystem::exists(pdf)) {
        return pdf.string();
    }
    const std::string manual = BashManual(error);
    if (manual.empty()) {
        return {};
    }
    Core::Testing::ScratchFolder scratch;
    const std::filesystem::path made = scratch / "made.pdf";
    try {
        make(manual, made, scratch.Path());
    } catch (const std::exception& e) {
        error = "cannot make " + name + ": " + e.what();
        return {};
    }
    std::filesystem::copy_file(made, pdf, std::filesystem::copy_options::overwrite_existing);
    return pdf.string();
}

// The bash manual repeated to 600 pages by qpdf: a long file of real text set by groff.
inline std::string ManualOf600Pages(std::string& error) {
    return ManualSample("text-bash-manual-600.pdf", error,
                        [](const std::string& manual, const std::filesystem::path& made,
                           const std::filesystem::path& scratch) {
                            const std::filesystem::path joined = scratch / "joined.pdf";
                            std::vector<std::string> join = {"qpdf", "--empty", "--pages"};
                            for (int copy = 0; copy < 8; ++copy) {
                                join.push_back(manual);
                                join.push_back("1-z");
                            }
                            join.push_back("--");
                            join.push_back(joined.string());
                            RunChecked(join);
                            RunChecked({"qpdf", "--empty", "--pages", joined.string(), "1-600",
                                        "--", made.string()});
                        });
}

// The figures of the programs run so far, by name.
inline std::map<std::string, Measure>& Measures() {
    static std::map<std::string, Measure> measures;
    return measures;
}

}  // namespace BenchPrograms
