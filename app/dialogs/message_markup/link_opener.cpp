/*
 * Sorts a link target by its scheme and passes what may be opened to xdg-open. ResolveLink decides
 * without starting anything, so the decision can be checked on its own, and OpenLink acts on it. A
 * file target has its slashes normalised, its host dropped and its escapes decoded before its
 * parent folder is taken.
 */
#include "app/dialogs/message_markup/link_opener.h"

#include <filesystem>

#include "common/logger/logger.h"
#include "common/strings/string_helpers.h"
#include "platform/process/start_program.h"

namespace Message {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A percent sign without two hex digits after it is copied as it stands. "%20" gives 2 * 16 + 0 =
// 32, a space.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The local path of a "file:" target: "file:///a/b", "file://localhost/a/b", "file:/a/b", and
// the backslashes of the engine's older reports.
std::string FilePath(std::string_view rest) {
    std::string path(rest);
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    std::string_view view = path;
    if (view.starts_with("//")) {
        view.remove_prefix(2);
        // Text before the next slash is a host and is dropped whatever it says: "localhost/a/b"
        // leaves "/a/b". A host with no path leaves nothing, which ResolveLink then turns down as
        // not absolute.
        if (!view.starts_with("/")) {
            size_t slash = view.find('/');
            view = slash == std::string_view::npos ? std::string_view() : view.substr(slash);
        }
    }
    // Decoding comes last, so an encoded slash or backslash is not taken for a separator by the
    // steps above.
    return PercentDecode(view);
}

}  // namespace

LinkAction ResolveLink(std::u16string_view target) {
    std::vector<uint8_t> utf8 = StringHelpers::ToUtf8(target);
    std::string text(utf8.begin(), utf8.end());
    if (text.starts_with("http://") || text.starts_with("https://")) {
        return {LinkAction::Browse, text};
    }
    if (text.starts_with("file:")) {
        std::filesystem::path path = FilePath(std::string_view(text).substr(5));
        if (path.is_absolute() && path.has_parent_path()) {
            return {LinkAction::ShowFolder, path.parent_path().string()};
        }
    }
    return {};
}

bool OpenLink(std::u16string_view target) {
    LinkAction action = ResolveLink(target);
    if (action.kind == LinkAction::None) {
        Logger::Instance().WriteLine(u"Message box link not opened: " + std::u16string(target));
        return false;
    }
    if (!Platform::StartProgram({"xdg-open", action.argument})) {
        Logger::Instance().WriteLine(u"Message box link: xdg-open could not be started for " +
                                     std::u16string(target));
        return false;
    }
    return true;
}

}  // namespace Message
