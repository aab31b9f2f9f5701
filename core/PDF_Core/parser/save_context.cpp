/*
 * Keeps a save's stage, progress and step in relaxed atomics and calls the change handler once
 * after each update. The Begin functions set the step, Step adds it, and Finish goes straight to
 * 100.
 */
#include "parser/save_context.h"

#include <algorithm>

namespace {

// 100 / count; an empty stage finishes with its first step instead of growing without bound.
float StepFor(uint32_t count) {
    return count == 0 ? 100.0f : 100.0f / static_cast<float>(count);
}

}  // namespace

// Notifies only after the three stores, so that the handler is called with the new stage already
// set.
void SaveContext::Begin(int32_t stage, float step) {
    stage_.store(stage, std::memory_order_relaxed);
    progress_.store(0.0f, std::memory_order_relaxed);
    step_.store(step, std::memory_order_relaxed);
    Notify();
}

void SaveContext::BeginPagesStage(uint32_t count) {
    Begin(kPages, StepFor(count));
}

void SaveContext::BeginEmbeddedFilesStage(uint32_t count) {
    Begin(kEmbeddedFiles, StepFor(count));
}

void SaveContext::BeginStage(int32_t stage) {
    Begin(stage, stage == kCommit ? 100.0f : 0.0f);
}

void SaveContext::BeginHeaderStage() {
    Begin(kHeader, 0.0f);
}

void SaveContext::BeginObjectsStage(uint32_t count) {
    Begin(kObjects, StepFor(count));
}

void SaveContext::BeginXrefStage() {
    Begin(kXref, 0.0f);
}

void SaveContext::Step() {
    // Load and store are separate operations, so only one thread may call Step at a time.
    const float next =
        progress_.load(std::memory_order_relaxed) + step_.load(std::memory_order_relaxed);
    progress_.store(std::min(next, 100.0f), std::memory_order_relaxed);
    Notify();
}

void SaveContext::Finish() {
    progress_.store(100.0f, std::memory_order_relaxed);
    Notify();
}

void SaveContext::Notify() {
    if (changed_) {
        changed_();
    }
}
