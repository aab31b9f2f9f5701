#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The engine's notices to the user (code 6: the file that holds a stream's data cannot be
// opened, and the document is shown without that data).
namespace JSApi {

// The UI text of a notice code; empty for a code that shows nothing.
std::u16string NoticeText(int32_t code);

// Shows a notice's text and calls `done` once the user has closed it. The program's presenter
// brings it to the GUI thread; notices may come from the page workers.
using NoticePresenter = std::function<void(const std::u16string& text, std::function<void()> done)>;
void SetNoticePresenter(NoticePresenter presenter);

// The engine's notice callback: shows the code's text, when it has one, through the presenter.
// While a notice is open, further notices of the same kind are dropped, so that a document
// with many streams in a missing file brings one box and not one per stream. Any thread.
void EngineNoticeHandler(int32_t code);

}  // namespace JSApi
