/*
 * Works out which desktop id opens a MIME type by trying three sources in turn: the mimeapps.list
 * files, the older list and cache files, and the installed entries themselves. A later source is
 * asked only when the ones before it gave an empty id. The sources share the order of
 * ApplicationFolders, with the user's own folder first, so an earlier folder wins where two of
 * them answer. The environment and the files are read anew on each call, and nothing is kept
 * between calls.
 */
#include "common/file_association/default_application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "common/file_association/desktop_entry.h"
#include "common/file_association/mime_apps_list.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/shell_folders.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// The file-name prefixes of the current desktop's own lists ("x-test-" for "X-Test"), then the
// common one.
std::vector<std::string> DesktopPrefixes() {
    // "X-Test:Other" gives "x-test-", "other-" and "", in that order. An unset variable leaves
    // just the empty prefix, and empty names between colons are dropped so that they do not add it
    // early.
    std::vector<std::string> prefixes;
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view list = value != nullptr ? value : "";
    while (!list.empty()) {
        const size_t colon = list.find(':');
        std::string name(list.substr(0, colon));
        if (!name.empty()) {
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            prefixes.push_back(name + "-");
        }
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would take nothing off the
        // last name.
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    prefixes.emplace_back();
    return prefixes;
}

// The order is the precedence used by the callers. A home folder that is empty is left out, as
// joining it would give the relative path "applications".
std::vector<fs::path> ApplicationFolders() {
    std::vector<fs::path> folders;
    if (fs::path home = DataHomeFolder(); !home.empty())
        folders.push_back(home / "applications");
    for (const fs::path& folder : DataFolders())
        folders.push_back(folder / "applications");
    return folders;
}

// Whether the id's entry is installed and the program its Exec line starts can be found.
bool IsInstalled(const std::string& id) {
    const fs::path entry = DesktopEntry::FindFile(id);
    if (entry.empty())
        return false;
    const std::optional<std::string> exec = DesktopEntry::ReadKey(entry, "Exec");
    if (!exec)
        return false;
    const std::optional<std::vector<std::string>> arguments = DesktopEntry::SplitExec(*exec);
    // SplitExec gives nothing for a badly quoted line and an empty list for a blank one; both
    // count as not installed. The first argument is the program, the rest are its parameters and
    // field codes.
    return arguments && !arguments->empty() && IsProgramOnPath(arguments->front());
}

std::string FromMimeAppsLists(std::string_view type) {
    std::vector<fs::path> folders;
    if (fs::path home = ConfigHomeFolder(); !home.empty())
        folders.push_back(home);
    for (const fs::path& folder : ConfigFolders())
        folders.push_back(folder);
    for (const fs::path& folder : ApplicationFolders())
        folders.push_back(folder);
    const std::vector<std::string> prefixes = DesktopPrefixes();
    std::error_code error;
    // Folders are the outer loop, so the common list of an earlier folder comes before a desktop's
    // own list in a later one.
    for (const fs::path& folder : folders) {
        for (const std::string& prefix : prefixes) {
            const fs::path file = folder / (prefix + "mimeapps.list");
            // With the error argument a missing or unreadable path answers false instead of
            // throwing, and the search goes on.
            if (!fs::is_regular_file(file, error))
                continue;
            for (const std::string& id : MimeAppsList(file).Ids(MimeAppsList::kDefaults, type)) {
                if (IsInstalled(id))
                    return id;
            }
        }
    }
    return {};
}

// The first id of the first "type=" line of the file; empty without one.
std::string FirstListed(const fs::path& file, std::string_view type) {
    std::ifstream in(file);
    const std::string prefix = std::string(type) + "=";
    std::string line;
    while (std::getline(in, line)) {
        // The prefix ends in "=", so a search for "text/x" does not stop at "text/xml=...". Group
        // headers play no part here.
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        // "d.desktop;e.desktop;" gives "d.desktop"; without a ';' find answers npos and the whole
        // value is taken.
        return value.substr(0, value.find(';'));
    }
    return {};
}

std::string FromCaches(std::string_view type) {
    std::vector<std::string> prefixes;
    if (const char* menu = std::getenv("XDG_MENU_PREFIX"); menu != nullptr && *menu != '\0')
        prefixes.emplace_back(menu);
    prefixes.emplace_back();
    for (const fs::path& folder : ApplicationFolders()) {
        for (const std::string& prefix : prefixes) {
            // Within one folder and prefix defaults.list goes before mimeinfo.cache. The id is
            // returned as listed, without the IsInstalled check.
            for (const char* name : {"defaults.list", "mimeinfo.cache"}) {
                if (std::string id = FirstListed(folder / (prefix + name), type); !id.empty())
                    return id;
            }
        }
    }
    return {};
}

// The entries of a folder, its own files before those of its sub-folders, each by name.
void CollectEntries(const fs::path& folder, std::vector<fs::path>& entries) {
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error))
            folders.push_back(it->path());
        else if (it->path().extension() == ".desktop")
            files.push_back(it->path());
    }
    // A directory is iterated in no set order. Sorting makes the choice between entries of equal
    // preference in FromEntries repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    entries.insert(entries.end(), files.begin(), files.end());
    for (const fs::path& sub : folders)
        CollectEntries(sub, entries);
}

std::string FromEntries(std::string_view type) {
    const std::string listed = std::string(type) + ";";
    // Below the 0 of an entry without InitialPreference, so such an entry can still be chosen. The
    // strict comparison further down keeps the first of equals.
    long best = -1;
    std::string found;
    for (const fs::path& folder : ApplicationFolders()) {
        std::vector<fs::path> entries;
        CollectEntries(folder, entries);
        for (const fs::path& entry : entries) {
            const std::optional<std::string> types = DesktopEntry::ReadKey(entry, "MimeType");
            if (!types || types->find(listed) == std::string::npos)
                continue;
            long preference = 0;
            if (const std::optional<std::string> value =
                    DesktopEntry::ReadKey(entry, "InitialPreference"))
                preference = std::strtol(value->c_str(), nullptr, 10);
            if (preference > best) {
                best = preference;
                // The folder part is dropped: "sub/high.desktop" is reported as "high.desktop".
                found = entry.filename().string();
            }
        }
    }
    return found;
}

}  // namespace

std::string DefaultApplication(std::string_view type) {
    if (std::string id = FromMimeAppsLists(type); !id.empty())
        return id;
    if (std::string id = FromCaches(type); !id.empty())
        return id;
    return FromEntries(type);
}

}  // namespace Platform
