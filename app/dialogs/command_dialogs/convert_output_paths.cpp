#include "app/dialogs/command_dialogs/convert_output_paths.h"

#include <algorithm>

namespace ConvertOutputPaths {

namespace {

std::u16string Join(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty() || folder.back() == u'/')
        return folder + name;
    return folder + u"/" + name;
}

bool IsAccepted(const std::u16string& extension, const std::vector<std::u16string>& accepted) {
    if (extension.empty())
        return false;
    const std::u16string bare = ToLower(extension.substr(1));
    return std::find(accepted.begin(), accepted.end(), bare) != accepted.end();
}

}  // namespace

std::u16string ToLower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

std::u16string LastExtension(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string::npos || dot < start)
        return {};
    return path.substr(dot);
}

std::u16string SameFolderFile(const std::u16string& documentPath,
                              const std::u16string& documentsFolder, const std::u16string& title,
                              const std::u16string& extension,
                              const std::vector<std::u16string>& accepted) {
    const std::u16string path = documentPath.empty() ? Join(documentsFolder, title) : documentPath;
    const std::u16string current = LastExtension(path);
    if (ToLower(current) == u".pdf")
        return path.substr(0, path.size() - current.size()) + u"." + extension;
    if (IsAccepted(current, accepted))
        return path;
    return path + u"." + extension;
}

std::u16string SameFolderSite(const std::u16string& documentPath,
                              const std::u16string& documentsFolder, const std::u16string& title) {
    if (documentPath.empty())
        return Join(documentsFolder, title) + u"_pdf";
    std::u16string path = documentPath;
    if (LastExtension(path) == u".pdf")
        path.resize(path.size() - 4);
    return path + u"_pdf";
}

std::u16string ChosenFile(const std::u16string& chosen, const std::u16string& extension,
                          const std::vector<std::u16string>& accepted) {
    if (IsAccepted(LastExtension(chosen), accepted))
        return chosen;
    return chosen + u"." + extension;
}

std::u16string ChosenFolder(const std::u16string& folder, const std::u16string& title) {
    const std::u16string lowerFolder = ToLower(folder);
    const std::u16string lowerTitle = ToLower(title);
    if (!title.empty() && lowerFolder.size() >= lowerTitle.size() &&
        lowerFolder.compare(lowerFolder.size() - lowerTitle.size(), lowerTitle.size(),
                            lowerTitle) == 0)
        return folder;
    std::u16string name = title;
    std::replace(name.begin(), name.end(), u'.', u'_');
    return Join(folder, name);
}

std::u16string ProposedName(const std::u16string& title) {
    const std::u16string extension = LastExtension(title);
    if (ToLower(extension) == u".pdf")
        return title.substr(0, title.size() - extension.size());
    return title;
}

}  // namespace ConvertOutputPaths
