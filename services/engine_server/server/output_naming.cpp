/*
 * Derives PDF file names and paths from job names by plain text work, without looking at the file
 * system. Two notions of extension are used: ExtensionStart accepts only a short run of letters
 * and digits, for names whose ending is to be replaced, while LastDot takes whatever follows the
 * dot, for EnsurePdfExtension. PdfFileName falls back to the default name when nothing usable is
 * left.
 */
#include "services/engine_server/server/output_naming.h"

#include <algorithm>

namespace OutputNaming {
namespace {

// The longest run after the dot that counts as an extension (".xhtml").
constexpr std::size_t kLongestExtension = 5;

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Where the last dot of the file name is, or npos without one.
std::size_t LastDot(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'/');
    const std::size_t dot = path.rfind(u'.');
    // A dot before the last slash belongs to a folder: "/a.b/c" has its dot at 2 and its slash at
    // 4, so the file has none.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return std::u16string::npos;
    return dot;
}

// Where a real extension starts in the file name, or npos without one.
std::size_t ExtensionStart(const std::u16string& path) {
    const std::size_t dot = LastDot(path);
    if (dot == std::u16string::npos)
        return dot;
    const std::u16string_view run = std::u16string_view(path).substr(dot + 1);
    const bool plain = !run.empty() && run.size() <= kLongestExtension &&
                       std::all_of(run.begin(), run.end(),
                                   [](char16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); });
    // At least one letter is required, so that numbers stay in the name: "report.ps" gives 6, but
    // "v1.2" gives npos because its run is "2".
    return plain && std::any_of(run.begin(), run.end(), IsAsciiLetter) ? dot : std::u16string::npos;
}

bool IsDotOrBlank(char16_t c) {
    return c == u'.' || c == u' ';
}

char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool IsFullPath(const std::u16string& path) {
    return !path.empty() && path.front() == u'/';
}

std::u16string DefaultOutputName() {
    return u"Output.pdf";
}

void CleanFileName(std::u16string& name) {
    // A full path is left whole, since its slashes separate folders. Any other name loses them
    // too: "a/b:c.ps" becomes "abc.ps".
    if (IsFullPath(name))
        return;
    for (char16_t removed : std::u16string_view(u"/\\:*?\"<>|"))
        name.erase(std::remove(name.begin(), name.end(), removed), name.end());
}

std::u16string FileNamePart(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string FolderPart(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'/');
    if (slash == std::u16string::npos)
        return {};
    // For "/x.pdf" the text before the slash is empty, which would look like a path without a
    // folder, so the root is named explicitly.
    return slash == 0 ? u"/" : path.substr(0, slash);
}

// An ending that is no real extension is kept: "/a/b.ps" becomes "/a/b.pdf", but "/a/v1.2" becomes
// "/a/v1.2.pdf".
std::u16string ReplaceExtensionWithPdf(const std::u16string& path) {
    const std::size_t dot = ExtensionStart(path);
    return (dot == std::u16string::npos ? path : path.substr(0, dot)) + u".pdf";
}

// Drops one extension first and then trims dots and blanks at both ends: " .report.ps" becomes "
// .report", then "report.pdf". A name of dots alone, such as "...", trims to nothing and gives the
// default name.
std::u16string PdfFileName(const std::u16string& name) {
    std::u16string file = FileNamePart(name);
    const std::size_t dot = ExtensionStart(file);
    if (dot != std::u16string::npos)
        file.resize(dot);
    const auto first = std::find_if_not(file.begin(), file.end(), IsDotOrBlank);
    file.erase(file.begin(), first);
    while (!file.empty() && IsDotOrBlank(file.back()))
        file.pop_back();
    return file.empty() ? DefaultOutputName() : file + u".pdf";
}

std::u16string EnsurePdfExtension(const std::u16string& path) {
    // Whatever follows the last dot: only ".pdf" is left as it is.
    const std::size_t dot = LastDot(path);
    std::u16string extension = dot == std::u16string::npos ? u"" : path.substr(dot);
    // Only the copy is lowered for the comparison, so "a.PDF" comes back with its own spelling,
    // while "a.ps" becomes "a.ps.pdf".
    std::transform(extension.begin(), extension.end(), extension.begin(), LowerAscii);
    return extension == u".pdf" ? path : path + u".pdf";
}

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
    // An empty folder must not add a slash, which would turn a relative name into a path from the
    // root.
    if (folder.empty())
        return name;
    return folder.back() == u'/' ? folder + name : folder + u"/" + name;
}

}  // namespace OutputNaming
