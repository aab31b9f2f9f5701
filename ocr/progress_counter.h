#pragma once

#include <cstdint>
#include <cstdio>

namespace Ocr {

// The progress of one long loop, reported on the engine's progress stream.
struct progress_counter {
    const char* name;
    int32_t last;
    int32_t total;
    int32_t skip;
    int64_t start;
    int64_t last_time;
};

// The engine's progress stream; closed (null) unless a caller sets one.
void set_progress_stream(std::FILE* stream);
std::FILE* progress_stream();

// A new counter, null when memory runs out (the loop then reports nothing).
progress_counter* progress_counter_new(int32_t total, const char* name);
void progress_counter_free(progress_counter* counter);
// Reports step `step` at the present time; answers 0.
int progress_report(progress_counter* counter, int32_t step);
// The same with the time given in whole seconds.
int progress_report_at(progress_counter* counter, int32_t step, int64_t now);

}  // namespace Ocr
