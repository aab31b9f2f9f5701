/*
 * Holds the process's one address history and seeds it when empty.
 */
#include "app/shell/constants/url_history.h"

UrlHistory& UrlHistory::Instance() {
    static UrlHistory history;
    return history;
}

void UrlHistory::OnDialogCreated() {
    if (urls_.empty()) {
        Add(u"http://");
    }
}
