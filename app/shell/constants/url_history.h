#pragma once

#include <map>
#include <string>

// The web addresses typed into the link dialogs during this run, shared by all of them and
// listed in key order. Used on the GUI thread only.
class UrlHistory {
public:
    // The one history of the process, empty at start.
    static UrlHistory& Instance();

    // A dialog that lists the history calls this when it is made: the first one finds the
    // history empty and adds the plain web address prefix "http://".
    void OnDialogCreated();

    void Add(const std::u16string& url) { urls_.emplace(url, 0); }
    const std::map<std::u16string, int>& Urls() const { return urls_; }

private:
    UrlHistory() = default;

    std::map<std::u16string, int> urls_;
};
