#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The desktop id that opens files of a MIME type, found by the XDG association rules in this
// process, as a desktop without a tool of its own resolves them: the "Default Applications" of
// the mimeapps.list files (the desktop's own before the common one, in the settings folders
// and then the applications folders), each listed id only when its entry and program are
// installed; then the first "type=" line of a defaults.list or mimeinfo.cache; then the
// installed entry naming the type with the highest InitialPreference. Empty when nothing
// opens the type.
std::string DefaultApplication(std::string_view type);

}  // namespace Platform
