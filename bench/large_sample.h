#pragma once

// The large sample file of the benchmarks: ten manual pages through ps2pdf, merged four times
// over by qpdf and rewritten with object streams, so that most objects lie in object streams.
// Made once in the build's bench-data folder.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"

namespace LargeSample {

namespace fs = std::filesystem;
using BenchPrograms::Run;
using BenchPrograms::RunChecked;

inline constexpr const char* kManualPages[] = {
    "bash", "git-config", "curl", "gpg", "tmux", "ld.bfd", "wget", "git-log", "valgrind", "top"};
inline constexpr int kCopies = 4;

inline fs::path Folder() {
    return fs::path(VORLA_BINARY_DIR) / "bench-data";
}

// The sample file; empty when the tools that make it are missing.
inline const fs::path& LargeFile() {
    static const fs::path file = []() -> fs::path {
        const fs::path pdf = Folder() / "reader-large.pdf";
        if (fs::exists(pdf)) {
            return pdf;
        }
        try {
            fs::create_directories(Folder());
            std::vector<std::string> merge = {"qpdf", "--empty", "--pages"};
            std::vector<fs::path> parts;
            for (const char* page : kManualPages) {
                const fs::path ps = Folder() / (std::string("manual-") + page + ".ps");
                const fs::path part = Folder() / (std::string("manual-") + page + ".pdf");
                if (Run({"man", "-Tps", page}, ps) != 0 || fs::file_size(ps) == 0) {
                    continue;  // not installed here
                }
                RunChecked({"ps2pdf", ps.string(), part.string()});
                parts.push_back(part);
            }
            if (parts.empty()) {
                return {};
            }
            // qpdf copies the pages of each file it is given: distinct copies give distinct
            // objects.
            for (int copy = 0; copy < kCopies; ++copy) {
                for (const fs::path& part : parts) {
                    fs::path copied = part;
                    copied.replace_extension("." + std::to_string(copy) + ".pdf");
                    fs::copy_file(part, copied, fs::copy_options::overwrite_existing);
                    merge.push_back(copied.string());
                }
            }
            const fs::path merged = Folder() / "reader-merged.pdf";
            merge.push_back("--");
            merge.push_back(merged.string());
            RunChecked(merge);
            const fs::path temporary = Folder() / "reader-large.tmp.pdf";
            RunChecked({"qpdf", "--object-streams=generate", merged.string(), temporary.string()});
            fs::rename(temporary, pdf);
            return pdf;
        } catch (const std::exception&) {
            return {};
        }
    }();
    return file;
}

inline constexpr int kSixHundred = 600;

// 600 Letter pages, each with its number and a few lines of text.
inline const fs::path& SixHundredPages() {
    static const fs::path file = [] {
        fs::create_directories(LargeSample::Folder());
        const fs::path pdf = LargeSample::Folder() / "print-600.pdf";
        if (!fs::exists(pdf)) {
            const fs::path ps = LargeSample::Folder() / "print-600.ps";
            std::ofstream out(ps);
            out << "%!PS\n/Helvetica findfont 12 scalefont setfont\n";
            for (int page = 1; page <= kSixHundred; ++page) {
                out << "<< /PageSize [612 792] >> setpagedevice\n";
                for (int line = 0; line < 40; ++line)
                    out << "72 " << 720 - line * 16 << " moveto (Page " << page << ", line "
                        << line + 1 << ": the quick brown fox jumps over the lazy dog) show\n";
                out << "showpage\n";
            }
            out.close();
            RunChecked({"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                        "-sOutputFile=" + pdf.string(), ps.string()});
        }
        return pdf;
    }();
    return file;
}

}  // namespace LargeSample
