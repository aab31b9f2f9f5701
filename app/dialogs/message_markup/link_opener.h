#pragma once

#include <string>
#include <string_view>

namespace Message {

// What a click on a link does. Message texts may come from outside, so a link never runs
// anything: web addresses go to the browser, a file link shows the folder that holds the file,
// every other scheme opens nothing.
struct LinkAction {
    enum Kind { None, Browse, ShowFolder };
    Kind kind = None;
    std::string argument;  // The address or the folder, UTF-8.
};

LinkAction ResolveLink(std::u16string_view target);

// Hands the link to the desktop's opener ("xdg-open") without waiting for it; a link that opens
// nothing, or an opener that cannot be started, writes one line to the log. True when the
// opener was started.
bool OpenLink(std::u16string_view target);

}  // namespace Message
