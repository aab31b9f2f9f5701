// A pattern list and one example image from arbitrary bytes: the list is parsed and loaded, and
// a box of a small page is matched against whatever loaded.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ocr/box.h"
#include "ocr/job_holder.h"
#include "ocr/ocr_job.h"
#include "ocr/pattern_database.h"

namespace {

// One folder for the whole run: the list and the example are rewritten for each input.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/pattern-db-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp") + "/";
    }();
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte gives the list's share of the input; the rest is the example "x.pbm".
    const size_t list_size = std::min<size_t>(data[0], size - 1);
    const std::string& folder = Folder();
    WriteFile(folder + "db.lst", data + 1, list_size);
    WriteFile(folder + "x.pbm", data + 1 + list_size, size - 1 - list_size);
    // Each line alone, as the loader sees it.
    std::string text(reinterpret_cast<const char*>(data + 1), list_size);
    (void)Ocr::parse_db_line(text);

    Ocr::JobHolder job;
    Ocr::CurrentJob current(job.get());
    job->db_path = folder.c_str();
    job->threshold = 160;
    const int saved = ::dup(2);
    std::freopen("/dev/null", "w", stderr);
    Ocr::load_db();
    // A page of one dark bar, its box matched against every loaded pattern.
    constexpr int32_t kWidth = 12;
    constexpr int32_t kHeight = 16;
    job->image.p = static_cast<uint8_t*>(std::malloc(kWidth * kHeight));
    job->image.x = kWidth;
    job->image.y = kHeight;
    job->image.bpp = 1;
    for (int32_t i = 0; i < kWidth * kHeight; ++i) {
        job->image.p[i] = (i % kWidth) >= 4 && (i % kWidth) < 8 ? 0 : 255;
    }
    Ocr::box b{};
    b.x0 = 2;
    b.x1 = 9;
    b.y0 = 1;
    b.y1 = 14;
    b.x = 4;
    b.y = 1;
    b.c = Ocr::kUnknown;
    b.p = &job->image;
    Ocr::ocr_db(&b);
    Ocr::free_box_strings(&b);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    return 0;
}
