/*
 * Sets up and releases the record of one page, and keeps the process-wide pointer to the job being
 * worked on. CurrentJob sets that pointer under a lock and puts the former one back; the output
 * line functions and abort_job act on whatever it points to and accept that it is null. The job
 * owns its pixel bytes, boxes and output strings, and the release functions leave null pointers or
 * empty lists, so they can be called again.
 */
#include "ocr/ocr_job.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ocr/box.h"

namespace Ocr {

namespace {

ocr_job* g_current_job = nullptr;

// Recursive, so a thread that already holds the engine can construct a second CurrentJob without
// blocking itself.
std::recursive_mutex& EngineLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

// Pointers are overwritten, not freed, so a record in use must be released first. The rows of
// tables stay unwritten; num_tables = 0 says that none is in use.
void job_init(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    job->src_name = "-";
    job->image = pixmap{};
    job->debug_image = pixmap{};
    job->run = 0;
    list_init(&job->db_boxes);
    list_init(&job->boxes);
    list_init(&job->out_lines);
    std::memset(&job->lines, 0, sizeof(job->lines));
    job->avX = 5;
    job->avY = 8;
    job->sumX = 0;
    job->sumY = 0;
    job->numC = 0;
    job->threshold = 0;
    job->space_width = 0;
    job->mode = 0;
    job->dust_size = -1;
    job->alt_engine = 0;
    job->verbose = 0;
    job->out_format = 5;
    job->list_chars = "_";
    job->db_path = nullptr;
    job->picture_dir = nullptr;
    job->char_filter = nullptr;
    job->certainty = 95;
    job->digits_only = 0;
    job->num_tables = 0;
}

void free_job_image(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    // The debug image forgets shared bytes first, so that no byte is freed twice.
    if (job->debug_image.p == job->image.p) {
        job->debug_image.p = nullptr;
    }
    std::free(job->debug_image.p);
    job->debug_image.p = nullptr;
    std::free(job->image.p);
    job->image.p = nullptr;
    free_boxes(&job->boxes);
}

bool abort_job() {
    free_job_image(g_current_job);
    return true;
}

int32_t output_line_count() {
    return g_current_job != nullptr ? g_current_job->out_lines.n : 0;
}

// Walks from the head, so the cost grows with n. The string still belongs to the job and dies with
// its output lines.
const char* output_line(int32_t n) {
    if (g_current_job == nullptr || n < 0 || n >= g_current_job->out_lines.n) {
        return nullptr;
    }
    const list_element* e = g_current_job->out_lines.start.next;
    for (int32_t i = 0; i < n; ++i) {
        e = e->next;
    }
    return static_cast<const char*>(e->data);
}

void free_output_lines() {
    free_job_output_lines(g_current_job);
}

void free_job_output_lines(ocr_job* job) {
    if (job == nullptr) {
        return;
    }
    {
        // The strings go first, while the nodes that lead to them still exist; the inner block
        // ends the walk before the list is cleared.
        ListWalk walk(&job->out_lines);
        while (walk.valid()) {
            std::free(walk.data());
            walk.next();
        }
    }
    list_clear(&job->out_lines);
}

char* copy_string(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

ocr_job* current_job() {
    return g_current_job;
}

CurrentJob::CurrentJob(ocr_job* job) {
    EngineLock().lock();
    previous_ = g_current_job;
    g_current_job = job;
}

CurrentJob::~CurrentJob() {
    // The pointer is put back while the lock is still held, so no other holder sees it change.
    // With nested holders this is the outer job, not null.
    g_current_job = previous_;
    EngineLock().unlock();
}

}  // namespace Ocr
