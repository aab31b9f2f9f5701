/*
 * Counts each reported error before passing its text to the reporter, by default one line on
 * stderr, so an empty reporter still counts.
 */
#include "engine/page/content/content_stream_recognizer_state.h"

#include <cstdio>

namespace Core {

ContentStreamRecognizerState::ContentStreamRecognizerState()
    : reporter_([](std::string_view text) {
          std::fwrite(text.data(), 1, text.size(), stderr);
          std::fputc('\n', stderr);
      }) {}

void ContentStreamRecognizerState::Report(std::string_view text) {
    ++errorCount_;
    if (reporter_) {
        reporter_(text);
    }
}

}  // namespace Core
