/*
 * Turns an engine notice code into localized text and hands it to the registered presenter,
 * letting one notice be open at a time. The presenter and the open flag sit in one shared state.
 */
#include "app/scripting/runtime/engine_notice_handler.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "common/localization/localization.h"

namespace JSApi {

namespace {

struct NoticeCode {
    int32_t code;
    uint32_t textId;
};

constexpr NoticeCode kNotices[] = {{6, 7320}};

struct NoticeState {
    std::mutex lock;
    NoticePresenter presenter;
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
};

NoticeState& State() {
    static NoticeState state;
    return state;
}

}  // namespace

std::u16string NoticeText(int32_t code) {
    for (const NoticeCode& notice : kNotices) {
        if (notice.code == code)
            return Localization::LoadText(notice.textId);
    }
    return {};
}

void SetNoticePresenter(NoticePresenter presenter) {
    NoticeState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    state.presenter = std::move(presenter);
}

void EngineNoticeHandler(int32_t code) {
    const std::u16string text = NoticeText(code);
    if (text.empty())
        return;
    NoticeState& state = State();
    NoticePresenter presenter;
    std::shared_ptr<std::atomic<bool>> open;
    {
        // Copies are taken under the lock and used after it is released, so a presenter may itself
        // call SetNoticePresenter without deadlock.
        std::lock_guard<std::mutex> hold(state.lock);
        presenter = state.presenter;
        open = state.open;
    }
    // The presenter is tested first, so a notice that nobody can show does not set the flag. Of
    // several threads arriving together, only the one that gets false back from the exchange goes
    // on.
    if (!presenter || open->exchange(true))
        return;
    presenter(text, [open] { open->store(false); });
}

}  // namespace JSApi
