#pragma once

#include <cstdint>

#include "ocr/box_list.h"
#include "ocr/pixmap.h"

namespace Ocr {

// A page holds at most 1023 text lines; index 0 is a dummy line.
constexpr int32_t kMaxLines = 1024;
// The ruled tables a page keeps track of; more are read as any text is.
constexpr int32_t kMaxTables = 64;

// The text lines of the page: base lines as they run at x = 0 of the rotated text, shifted at
// column x by dy * x / dx.
struct line_record {
    int32_t num_lines;
    int32_t dx;
    int32_t dy;
    int32_t m1[kMaxLines];  // top of capitals
    int32_t m2[kMaxLines];  // top of lower-case letters
    int32_t m3[kMaxLines];  // base line
    int32_t m4[kMaxLines];  // bottom of descenders
    int32_t x0[kMaxLines];
    int32_t x1[kMaxLines];
    int32_t wt[kMaxLines];     // quality of the estimate, 0..100
    int32_t pitch[kMaxLines];  // the gap from which a space is set
    int32_t mono[kMaxLines];   // 1 on a monospaced line
};

// Pass switches (`mode`).
enum : int32_t {
    kModeDatabase = 2,
    kModeZoning = 4,
    kModeNoCompare = 8,
    kModeNoDivide = 16,
    kModeNoContext = 32,
    kModePack = 64,
    kModeLearn = 128,
    kModeDatabaseOnly = 256,
};

// Everything the engine knows about one page.
struct ocr_job {
    const char* src_name;
    pixmap image;
    pixmap debug_image;  // shares the image's bytes after thresholding
    int32_t run;         // pass counter: above 0 pixels are filtered and weights lowered
    list db_boxes;       // the pattern database
    list boxes;          // every box of the page
    list out_lines;      // the output, one heap string a line
    line_record lines;
    int32_t avX, avY;
    int32_t sumX, sumY;
    int32_t numC;
    int32_t threshold;    // 0: find it; 160 after thresholding
    int32_t space_width;  // 0: measure it
    int32_t mode;
    int32_t dust_size;   // below 0: find it
    int32_t alt_engine;  // no second recogniser exists; kept for the record
    int32_t verbose;
    int32_t out_format;
    const char* list_chars;
    const char* db_path;
    const char* char_filter;
    int32_t certainty;
    int32_t digits_only;
    const char* picture_dir;  // where the debug pictures go; null: the working folder
    // The frames of the ruled tables taken off the page (x0, y0, x1, y1): their rows are read
    // across, never cut into columns.
    int32_t num_tables;
    int32_t tables[kMaxTables][4];
};

// Writes every default into a record the caller allocated; allocates nothing.
void job_init(ocr_job* job);

// Clean-up on cancel: the current job's pixels and boxes are freed, their pointers nulled.
bool abort_job();
void free_job_image(ocr_job* job);

int32_t output_line_count();
// The text of line n of the current job, null for n below 0 or from the count on.
const char* output_line(int32_t n);
void free_output_lines();
// The same for a given record.
void free_job_output_lines(ocr_job* job);

// A heap copy (std::malloc) of a zero-terminated string, null when memory runs out.
char* copy_string(const char* text);

// The job every routine of the engine works on.
ocr_job* current_job();

// One recognition at a time: the holder takes the engine's process-wide lock and points the
// current job at `job` until it is destroyed, when the pointer is cleared again.
class CurrentJob {
public:
    explicit CurrentJob(ocr_job* job);
    ~CurrentJob();
    CurrentJob(const CurrentJob&) = delete;
    CurrentJob& operator=(const CurrentJob&) = delete;

private:
    ocr_job* previous_;
};

}  // namespace Ocr
