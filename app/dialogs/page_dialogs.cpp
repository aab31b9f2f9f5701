#include "app/dialogs/page_dialogs.h"

#include "Common/logger/logger.h"
#include "app/message_box/message_box.h"

namespace {

PageDialog::Answerer& TheAnswerer() {
    static PageDialog::Answerer answerer;
    return answerer;
}

}  // namespace

void PageDialog::SetAnswerer(Answerer answerer) {
    TheAnswerer() = std::move(answerer);
}

int PageDialog::ShowModal() {
    if (const Answerer& answerer = TheAnswerer()) {
        return answerer(*this);
    }
    Logger::Instance().WriteLine(name_ + u": this dialog is still to come");
    return Message::kCancel;
}
