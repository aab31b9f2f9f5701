/*
 * Works out where recovery copies go and what they are called, without creating a folder or file.
 * The title becomes a usable stem, a local time stamp follows, and NewPath adds a number when the
 * name is taken.
 */
#include "app/shell/frame/recovery_copies.h"

#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace RecoveryCopies {

std::filesystem::path Folder() {
    const std::filesystem::path data = Platform::DataHomeFolder();
    // An empty data folder is passed on as empty, not turned into a relative path.
    return data.empty() ? data : data / "VOZ Uvozurir" / "Recovery";
}

namespace {

// With the space, the 19-byte stamp and ".pdf" a full stem gives 224 bytes, which leaves room for
// a number.
constexpr size_t kMaxStemBytes = 200;

std::string Stem(const std::u16string& title) {
    std::string name;
    Platform::Utf8::Encode(title, name);
    for (char& c : name) {
        if (c == '/' || (static_cast<unsigned char>(c) < 0x20))
            c = '_';
    }
    if (name.size() >= 4) {
        std::string tail = name.substr(name.size() - 4);
        for (char& c : tail)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (tail == ".pdf")
            name.resize(name.size() - 4);
    }
    // File names end at 255 bytes: a long title is cut, on a character boundary.
    if (name.size() > kMaxStemBytes) {
        size_t cut = kMaxStemBytes;
        // Steps back over UTF-8 continuation bytes. A three-byte character at 199 to 201 moves the
        // cut to 199 and is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // A title of just ".pdf" is empty by now and ends up here.
    if (name.empty() || name == "." || name == "..")
        name = "Untitled";
    return name;
}

std::string Stamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &local);
    return text;
}

}  // namespace

std::string FileName(const std::u16string& title, std::time_t when) {
    return Stem(title) + " " + Stamp(when) + ".pdf";
}

std::filesystem::path NewPath(const std::filesystem::path& folder, const std::u16string& title,
                              std::time_t when) {
    const std::string base = Stem(title) + " " + Stamp(when);
    std::filesystem::path path = folder / (base + ".pdf");
    // Counting starts at 2, so the second copy of the same second ends in " (2).pdf".
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (base + " (" + std::to_string(n) + ").pdf");
    return path;
}

}  // namespace RecoveryCopies
