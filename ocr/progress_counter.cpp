/*
 * Reports a long loop's progress on one shared stream, paced by seconds rather than steps. A
 * counter holds the step and time of its last accepted report, and its skip turns nearer steps
 * away; the skip grows while reports come quickly and shrinks when they come slowly. Nothing is
 * reported until a stream is set.
 */
#include "ocr/progress_counter.h"

#include <ctime>
#include <new>

namespace Ocr {

namespace {

std::FILE* g_progress_stream = nullptr;

int64_t NowSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

void set_progress_stream(std::FILE* stream) {
    g_progress_stream = stream;
}

std::FILE* progress_stream() {
    return g_progress_stream;
}

progress_counter* progress_counter_new(int32_t total, const char* name) {
    auto* counter = new (std::nothrow) progress_counter;
    if (counter == nullptr) {
        return nullptr;
    }
    // Only the pointer is kept, so the name must outlive the counter.
    counter->name = name;
    // With -1 even step 0 gets through: 0 - (-1) is 1, above a skip of 0.
    counter->last = -1;
    counter->total = total;
    counter->skip = 0;
    counter->start = NowSeconds();
    counter->last_time = counter->start;
    return counter;
}

void progress_counter_free(progress_counter* counter) {
    delete counter;
}

int progress_report(progress_counter* counter, int32_t step) {
    return progress_report_at(counter, step, NowSeconds());
}

int progress_report_at(progress_counter* counter, int32_t step, int64_t now) {
    std::FILE* stream = g_progress_stream;
    if (counter == nullptr || stream == nullptr ||
        static_cast<int64_t>(step) - counter->last <= counter->skip) {
        return 0;
    }
    const int64_t t = now - counter->last_time;
    // Under 4 seconds the skip runs 0, 1, 3, 7 and so on to 1023 and 2047, where it stops.
    if (5 * t < 20 && counter->skip < 1024) {
        counter->skip = 2 * counter->skip + 1;
    }
    // Below 7 seconds last and last_time stay as they are, so the gap keeps growing until a report
    // is due.
    if (3 * t < 20) {
        return 0;
    }
    if (2 * t > 30) {
        counter->skip /= 2;
    }
    if (step != 0) {
        const int64_t elapsed = now - counter->start;
        const int64_t estimate = static_cast<int64_t>(counter->total) * elapsed / step;
        // The standard streams are terminals as a rule: the line is redrawn in place there.
        const char end = fileno(stream) < 3 ? '\r' : '\n';
        std::fprintf(stream, " progress %s %5d / %d  time[s] %5ld / %5ld  (skip=%d)%c",
                     counter->name, step, counter->total, static_cast<long>(elapsed),
                     static_cast<long>(estimate), counter->skip, end);
    }
    std::fflush(stream);
    counter->last = step;
    counter->last_time = now;
    return 0;
}

}  // namespace Ocr
