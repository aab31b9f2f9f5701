/*
 * Answers questions about paths through stat and finds files by wildcard mask. A mask is parsed
 * once into items whose kind already reflects the character that follows; a matcher then walks
 * items and name together, remembering the position pairs it has tried. A folder search reuses the
 * parsed items for the names of one folder and calls itself for matching sub-folders. Names and
 * masks are decoded first, so a wildcard counts UTF-16 units, not bytes.
 */
#include "engine/base/runtime/file_helpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/utf8/utf8.h"

namespace Core {

namespace {

// Mask elements after the wildcard rewriting of folder searches. Names and masks are compared
// in UTF-16 code units, as folder searches do.
enum class MaskKind : uint8_t { Literal, Star, DosStar, DosQuestion, DosDot };

struct MaskItem {
    MaskKind kind;
    char16_t ch;
};

// Simple upper-casing for the scripts whose case pairs are a fixed distance apart.
char16_t FoldCase(char16_t c) {
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    // 0xF7 is the division sign; shifting it would make it equal to the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)  // Latin-1
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)  // Greek
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F)  // Cyrillic
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    return c;
}

std::vector<MaskItem> ParseMask(const std::u16string& mask) {
    std::vector<MaskItem> items;
    items.reserve(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        char16_t c = mask[i];
        char16_t next = i + 1 < mask.size() ? mask[i + 1] : 0;
        bool atEnd = i + 1 == mask.size();
        if (c == u'?') {
            items.push_back({MaskKind::DosQuestion, c});
        } else if (c == u'*') {
            // The next character decides the kind: "*.*" becomes DosStar, DosDot, Star, while
            // "*.pdf" becomes DosStar and four literals, the dot among them.
            items.push_back({next == u'.' ? MaskKind::DosStar : MaskKind::Star, c});
        } else if (c == u'.' && (atEnd || next == u'?' || next == u'*')) {
            items.push_back({MaskKind::DosDot, c});
        } else {
            items.push_back({MaskKind::Literal, FoldCase(c)});
        }
    }
    return items;
}

// Keeps references to the mask and the name, so both must outlive the matcher. memo_ has a cell
// for every pair of positions, ends included: -1 is untried, 0 no match, 1 a match.
class MaskMatcher {
public:
    MaskMatcher(const std::vector<MaskItem>& mask, const std::u16string& name)
        : mask_(mask), name_(name), memo_((mask.size() + 1) * (name.size() + 1), -1) {
        // A name without a dot leaves lastDot_ at its end, so a DosStar may then consume all of
        // it.
        lastDot_ = name_.size();
        for (size_t j = name_.size(); j-- > 0;) {
            if (name_[j] == u'.') {
                lastDot_ = j;
                break;
            }
        }
    }

    // Each pair is computed at most once, which keeps masks with several stars from taking
    // exponential time. The reference stays valid through the recursion because memo_ is never
    // resized.
    bool Match(size_t i, size_t j) {
        int8_t& memo = memo_[i * (name_.size() + 1) + j];
        if (memo < 0)
            memo = Compute(i, j) ? 1 : 0;
        return memo == 1;
    }

private:
    bool Compute(size_t i, size_t j) {
        const size_t n = name_.size();
        if (i == mask_.size())
            return j == n;
        const MaskItem& item = mask_[i];
        switch (item.kind) {
            case MaskKind::Star:
                return Match(i + 1, j) || (j < n && Match(i, j + 1));
            case MaskKind::DosStar:
                // Never eats the last dot of the name.
                return Match(i + 1, j) || (j < lastDot_ && Match(i, j + 1));
            case MaskKind::DosQuestion:
                if (j < n && name_[j] != u'.')
                    return Match(i + 1, j + 1);
                {
                    size_t k = i;
                    while (k < mask_.size() && mask_[k].kind == MaskKind::DosQuestion)
                        ++k;
                    return Match(k, j);
                }
            case MaskKind::DosDot:
                // For "*.*" against "readme" the first star reaches the end, this item matches
                // nothing there, and the last star takes the empty rest.
                if (j == n)
                    return Match(i + 1, j);
                return name_[j] == u'.' && Match(i + 1, j + 1);
            case MaskKind::Literal:
                return j < n && FoldCase(name_[j]) == item.ch && Match(i + 1, j + 1);
        }
        return false;
    }

    const std::vector<MaskItem>& mask_;
    const std::u16string& name_;
    std::vector<int8_t> memo_;
    size_t lastDot_;
};

bool StatPath(const std::filesystem::path& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool FileExists(const std::filesystem::path& path) {
    struct stat st {};
    return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::filesystem::path& path) {
    if (path.empty() || IsFileReadOnly(path))
        return false;
    return ::unlink(path.c_str()) == 0;
}

// stat follows links, so the bit tested is that of a link's target. A path that cannot be looked
// at counts as not read-only.
bool IsFileReadOnly(const std::filesystem::path& path) {
    struct stat st {};
    return StatPath(path, st) && (st.st_mode & S_IWUSR) == 0;
}

bool MatchFileMask(std::string_view name, std::string_view mask) {
    const std::u16string decodedName = Platform::Utf8::Decode(name);
    const std::vector<MaskItem> items = ParseMask(Platform::Utf8::Decode(mask));
    MaskMatcher matcher(items, decodedName);
    return matcher.Match(0, 0);
}

bool FindFiles(std::vector<std::filesystem::path>& results, const std::filesystem::path& folder,
               std::string_view mask) {
    namespace fs = std::filesystem;
    if (folder.empty())
        return false;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;

    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting gives the results of each folder a repeatable order.
    std::sort(names.begin(), names.end());

    const std::vector<MaskItem> items = ParseMask(Platform::Utf8::Decode(mask));
    bool found = false;
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        if (!mask.empty()) {
            const std::u16string decoded = Platform::Utf8::Decode(name);
            MaskMatcher matcher(items, decoded);
            if (!matcher.Match(0, 0))
                continue;
        }
        // Set before the entry's type is known: a matching sub-folder or folder link makes the
        // answer true even if it adds no path.
        found = true;
        const fs::path entry = folder / name;
        // symlink_status looks at the link itself, so a link to a folder does not pass as a
        // directory and draw the search into a cycle. A link to a file, or one leading nowhere, is
        // listed.
        const fs::file_status own = fs::symlink_status(entry, ec);
        if (fs::is_directory(own)) {
            FindFiles(results, entry, mask);
        } else if (fs::is_symlink(own) && fs::is_directory(fs::status(entry, ec))) {
            continue;  // a link to a folder is neither searched nor listed
        } else {
            results.push_back(entry);
        }
    }
    return found;
}

}  // namespace Core
