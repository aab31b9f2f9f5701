/*
 * Turns the steps of a save into a stage number and a percentage, held in relaxed atomics that
 * another thread can read without a lock. The public begin, step and end methods are thin
 * wrappers: they choose a stage and a step size and hand them to Begin, Advance and End, which
 * store the values first and then call Notify. Finish and Cancel report through NotifyFuture
 * instead.
 */
#include "engine/syntax/parser/save_context.h"

#include <algorithm>
#include <cmath>

namespace {

// 100 / count; an empty stage finishes with its first step instead of growing without bound.
float StepFor(uint32_t count) {
    return count == 0 ? 100.0f : 100.0f / static_cast<float>(count);
}

}  // namespace

void SaveContext::Begin(int32_t stage, float step) {
    stage_.store(stage, std::memory_order_relaxed);
    progress_.store(0.0f, std::memory_order_relaxed);
    step_.store(step, std::memory_order_relaxed);
    Notify();
}

// The load and the store are separate operations, so steps must come from one thread at a time;
// two concurrent calls could lose a step.
void SaveContext::Advance() {
    // Objects made during the save can outnumber the count: the stage stays at 100.
    const float next =
        progress_.load(std::memory_order_relaxed) + step_.load(std::memory_order_relaxed);
    progress_.store(std::min(next, 100.0f), std::memory_order_relaxed);
    Notify();
}

void SaveContext::End() {
    progress_.store(100.0f, std::memory_order_relaxed);
    Notify();
}

void SaveContext::BeginPages(uint32_t count) {
    Begin(kPages, StepFor(count));
}
void SaveContext::PageSaved() {
    Advance();
}
void SaveContext::EndPages() {
    End();
}
void SaveContext::BeginAttachments(uint32_t count) {
    Begin(kAttachments, StepFor(count));
}
void SaveContext::AttachmentSaved() {
    Advance();
}
void SaveContext::EndAttachments() {
    End();
}
// Counts as a single item: one DocumentStructureSaved takes the stage from 0 to 100.
void SaveContext::BeginDocumentStructure() {
    Begin(kDocumentStructure, 100.0f);
}
void SaveContext::DocumentStructureSaved() {
    Advance();
}
void SaveContext::EndDocumentStructure() {
    End();
}
// A step of 0 marks a stage without items; its progress stays at 0 until the matching end sets
// 100.
void SaveContext::BeginFileStructure() {
    Begin(kFileStructure, 0.0f);
}
void SaveContext::EndFileStructure() {
    End();
}
void SaveContext::BeginHeader() {
    Begin(kHeader, 0.0f);
}
void SaveContext::EndHeader() {
    End();
}
void SaveContext::BeginObjects(uint32_t count) {
    Begin(kObjects, StepFor(count));
}
void SaveContext::ObjectSaved() {
    Advance();
}
void SaveContext::EndObjects() {
    End();
}
void SaveContext::BeginXref() {
    Begin(kXref, 0.0f);
}
void SaveContext::EndXref() {
    End();
}
void SaveContext::BeginSignature() {
    Begin(kSignature, 0.0f);
}
void SaveContext::EndSignature() {
    End();
}

void SaveContext::Reset() {
    cancelled_.store(false, std::memory_order_relaxed);
    progress_.store(0.0f, std::memory_order_relaxed);
    Notify();
}

void SaveContext::Finish() {
    progress_.store(100.0f, std::memory_order_relaxed);
    stage_.store(kSaved, std::memory_order_relaxed);
    NotifyFuture(true);
}

bool SaveContext::Cancel() {
    cancelled_.store(true, std::memory_order_relaxed);
    NotifyFuture(false);
    return true;
}

int SaveContext::GetRoundedProgress() const noexcept {
    return static_cast<int>(std::lround(GetProgress()));
}

uint32_t SaveContext::StatusTextId(int32_t stage) noexcept {
    switch (stage) {
        case kPages:
            return 451;
        case kAttachments:
            return 452;
        case kDocumentStructure:
            return 453;
        case kFileStructure:
            return 454;
        case kHeader:
            return 455;
        case kObjects:
            return 456;
        case kXref:
            return 457;
        // Breaks the run of ids, so the text cannot be computed as 450 + stage.
        case kSignature:
            return 508;
        case kSaved:
            return 458;
        // Covers kNotStarted as well as values outside the enum.
        default:
            return 0;
    }
}

void SaveContext::Notify() {
    // The handler is optional, and calling an empty std::function would throw.
    if (changed_) {
        changed_();
    }
}

void SaveContext::NotifyFuture(bool) {}
