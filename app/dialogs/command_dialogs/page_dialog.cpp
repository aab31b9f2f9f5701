/*
 * Keeps one answerer for all page dialogs, which AnswerOr prefers to the window whenever it is
 * set.
 */
#include "app/dialogs/command_dialogs/page_dialog.h"

namespace {

PageDialog::Answerer& TheAnswerer() {
    static PageDialog::Answerer answerer;
    return answerer;
}

}  // namespace

void PageDialog::SetAnswerer(Answerer answerer) {
    TheAnswerer() = std::move(answerer);
}

int PageDialog::AnswerOr(const std::function<int()>& show) {
    if (const Answerer& answerer = TheAnswerer())
        return answerer(*this);
    return show();
}
