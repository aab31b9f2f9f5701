/*
 * Writes and reads the two layers of text in a desktop entry: the quoting of Exec arguments and,
 * around it, the string escapes of a value in the file. Writing goes through QuoteExecArgument and
 * then EscapeValue; reading goes through ReadKey, which undoes the escapes, and then SplitExec,
 * which undoes the quoting. Keeping that order matters because both layers use the backslash.
 * FindFile stands apart and turns a desktop id into the path of its entry.
 */
#include "common/file_association/desktop_entry.h"

#include <fstream>
#include <system_error>

#include "platform/shell_folders/shell_folders.h"

namespace Platform::DesktopEntry {
namespace {

namespace fs = std::filesystem;

// Characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string UnescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
            case 's':
                out.push_back(' ');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case '\\':
                out.push_back('\\');
                break;
            default:
                // An unknown escape keeps both characters, so a \" or \$ that belongs to the Exec
                // quoting reaches SplitExec whole.
                out.push_back('\\');
                out.push_back(value[i]);
        }
    }
    return out;
}

}  // namespace

std::string QuoteExecArgument(std::string_view argument) {
    std::string doubled;
    // A single '%' would start a field code. Doubling it does not call for quotes, as '%' is not
    // among kReserved: "100%" becomes 100%% without them.
    for (char c : argument) {
        doubled.push_back(c);
        if (c == '%')
            doubled.push_back('%');
    }
    // An empty argument must be written as "" or it would vanish between the blanks of the line.
    if (!doubled.empty() && doubled.find_first_of(kReserved) == std::string::npos)
        return doubled;
    std::string quoted = "\"";
    for (char c : doubled) {
        // Just these four need a backslash inside quotes, and SplitExec removes it before the same
        // four. For the other reserved characters the quotes are enough.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string EscapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case ' ':
                // ReadGroupKey skips blanks after the '=', so a plain leading one would be lost.
                // Later blanks come back unchanged.
                out += i == 0 ? "\\s" : " ";
                break;
            default:
                out.push_back(value[i]);
        }
    }
    return out;
}

std::optional<std::string> ReadKey(const fs::path& file, std::string_view key) {
    return ReadGroupKey(file, "Desktop Entry", key);
}

std::optional<std::string> ReadGroupKey(const fs::path& file, std::string_view group,
                                        std::string_view key) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    const std::string header = "[" + std::string(group) + "]";
    std::string line;
    bool inEntry = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // A line starting with '[' ends the group before it. The header is compared whole, so
            // "[Desktop Entry]" does not match a longer name.
            inEntry = line == header;
            continue;
        }
        if (!inEntry || line.compare(0, key.size(), key) != 0)
            continue;
        std::size_t at = key.size();
        while (at < line.size() && line[at] == ' ')
            ++at;
        // The comparison above tests just the start of the line. For the key "Exec", "ExecX=no"
        // gets this far and is dropped here, as is "Name[de]=" for "Name".
        if (at >= line.size() || line[at] != '=')
            continue;
        ++at;
        while (at < line.size() && line[at] == ' ')
            ++at;
        // The first matching line decides; a later repeat of the key is not looked at.
        return UnescapeValue(std::string_view(line).substr(at));
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (true) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t'))
            ++i;
        // Tested after the blanks are skipped, so trailing blanks add no empty argument. An empty
        // value gives an empty list, which differs from the nullopt of bad quoting.
        if (i == exec.size())
            return arguments;
        std::string argument;
        if (exec[i] == '"') {
            ++i;
            bool closed = false;
            while (i < exec.size()) {
                const char c = exec[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // In front of another character the backslash is an ordinary one and stays in the
                // argument.
                if (c == '\\' && i < exec.size() &&
                    std::string_view("\"`$\\").find(exec[i]) != std::string_view::npos)
                    argument.push_back(exec[i++]);
                else
                    argument.push_back(c);
            }
            // A closing quote must be followed by a blank or the end: "/opt/a"b is refused, as is
            // a quote left open.
            if (!closed || (i < exec.size() && exec[i] != ' ' && exec[i] != '\t'))
                return std::nullopt;
        } else {
            while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t')
                argument.push_back(exec[i++]);
        }
        // "%%" is a literal percent sign.
        std::string plain;
        // 100%% becomes 100%, while the lone percent sign of %f is kept, so field codes pass
        // through to the caller.
        for (std::size_t k = 0; k < argument.size(); ++k) {
            plain.push_back(argument[k]);
            if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%')
                ++k;
        }
        arguments.push_back(std::move(plain));
    }
}

fs::path FindFile(std::string_view id) {
    // Refusing '/' keeps an id such as "../plain.desktop" from leading out of the applications
    // folder.
    if (id.empty() || id.find('/') != std::string_view::npos)
        return {};
    std::vector<fs::path> folders;
    if (fs::path home = DataHomeFolder(); !home.empty())
        folders.push_back(home);
    for (const fs::path& folder : DataFolders())
        folders.push_back(folder);
    std::error_code error;
    // The user's data folder is first in the list. Both spellings of the id are tried in one
    // folder before the next is looked at.
    for (const fs::path& folder : folders) {
        const fs::path applications = folder / "applications";
        if (fs::is_regular_file(applications / id, error))
            return applications / id;
        // "vendor-app.desktop" may also be "vendor/app.desktop".
        std::string nested(id);
        for (std::size_t dash = nested.find('-'); dash != std::string::npos;
             dash = nested.find('-', dash + 1)) {
            // Starts again from the whole id, so one dash is replaced at a time: "a-b-c.desktop"
            // tries "a/b-c.desktop" and then "a-b/c.desktop".
            std::string candidate = nested;
            candidate[dash] = '/';
            if (fs::is_regular_file(applications / candidate, error))
                return applications / candidate;
        }
    }
    return {};
}

}  // namespace Platform::DesktopEntry
