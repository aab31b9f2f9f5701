#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "engine/document/model/text_location.h"

namespace Core {

// One match of a document-wide search: its context texts (backslashes and braces escaped with
// a backslash), where it starts and ends, and whether it still fits the text.
class SearchResult {
public:
    std::u16string textBefore;
    std::u16string matchText;
    std::u16string textAfter;
    TextLocation start;
    TextLocation end;
    // False once the caret dropped its results after an edit.
    std::atomic<bool> current{true};
};

// What the search thread tells: every call comes on that thread.
class SearchTextProgress {
public:
    virtual ~SearchTextProgress() = default;
    virtual void OnStart() = 0;
    // The scan reached a start position on another page.
    virtual void OnPage(int32_t pageIndex) = 0;
    virtual void OnFound(const std::shared_ptr<SearchResult>& result) = 0;
    // Every match that starts on the page (from 0) was reported: the scan needs the page's
    // text no longer. A later hit's context may still read back into it.
    virtual void OnPageSearched(int32_t /*pageIndex*/) {}
    // Whether the caret keeps the results for GetSearchResults; a listener that is done with
    // each result once it has heard of it lets them go.
    virtual bool KeepsResults() const { return true; }
    // The page (from 0) cannot be read, for the `failure` given: the scan goes on with the next
    // one, and no match runs on across it.
    virtual void OnPageUnreadable(int32_t /*pageIndex*/, const std::exception& /*failure*/) {}
    // The scan could not go on past the page (from 0) it had reached: the text after it could
    // not be read, for the `failure` given. OnFinish follows.
    virtual void OnFailed(int32_t /*pageIndex*/, const std::exception& /*failure*/) {}
    // Last, also after a stop or a failure.
    virtual void OnFinish() = 0;
};

}  // namespace Core
