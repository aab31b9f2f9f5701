#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Core {

// What a content-stream lexer or parser keeps about its errors: the diagnostics sink, the count
// of syntax errors and the recovery bookkeeping of the parser. Lexer and parser make their own
// unless the caller hands one in to share.
class ContentStreamRecognizerState {
public:
    using Reporter = std::function<void(std::string_view)>;

    // Diagnostics go to the standard error stream until SetReporter says otherwise.
    ContentStreamRecognizerState();

    // An empty reporter drops diagnostics; errors are still counted.
    void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }
    uint32_t GetErrorCount() const noexcept { return errorCount_; }

    // Counts one syntax error and hands its text to the reporter.
    void Report(std::string_view text);
    // Errors past which the content is read on are only reported. Some lose what the content
    // means to show: an operation whose operands are malformed, a string or an inline image
    // the stream ends in. Those are counted here as well.
    void NoteLoss() noexcept { ++lossCount_; }
    uint32_t GetLossCount() const noexcept { return lossCount_; }

    // Installed by the parser for diagnostics: ContentStreamTokenNames.
    const char* const* tokenNames = nullptr;
    // Set by a reported parser error, cleared by the next token matched: errors that follow
    // one another while the parser resynchronises are neither counted nor reported again.
    bool errorRecovery = false;
    // Token index at which the parser last resynchronised; recovering at the same index
    // again first drops a token, so that recovery always makes progress.
    int64_t lastErrorIndex = -1;

private:
    Reporter reporter_;
    uint32_t errorCount_ = 0;
    uint32_t lossCount_ = 0;
};

}  // namespace Core
