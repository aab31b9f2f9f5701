/*
 * Counts copied pages against a total given up front; state is changed before the handler runs, so
 * a handler that asks for the percentage gets the new one.
 */
#include "pdf_document/insert_page_context.h"

#include <algorithm>

namespace Core {

void InsertPageContext::Step() {
    ++steps_;
    Notify();
}

void InsertPageContext::Finish() {
    finished_ = true;
    Notify();
}

float InsertPageContext::GetProgress() const noexcept {
    if (finished_) {
        return 100.0f;
    }
    if (pageCount_ == 0) {
        return 0.0f;
    }
    return std::min(100.0f, 100.0f * static_cast<float>(steps_) / static_cast<float>(pageCount_));
}

void InsertPageContext::Notify() const {
    if (changed_) {
        changed_();
    }
}

}  // namespace Core
