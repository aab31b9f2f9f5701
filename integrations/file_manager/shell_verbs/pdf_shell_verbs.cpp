/*
 * Decides from the first selected file whether two menu items are offered and, on a command, hands
 * that file to the main program. Initialize stores the path that LaunchMainProgram reads later, so
 * it has to come first; InvokeCommand does not judge the file again. Command offsets follow the
 * order of the entries that QueryContextMenu inserts: 1 converts, 2 converts and mails, 0 and 3
 * are the separators. A launch takes the installation folder from the registry and leaves the
 * reason of a failure in failure_.
 */
#include "integrations/file_manager/shell_verbs/pdf_shell_verbs.h"

#include <algorithm>

#include "common/registry/registry.h"
#include "platform/process/start_program.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

bool PDFShellVerbs::IsConvertible(const fs::path& file) {
    // The extension runs from the last dot of the last component; "name." has one, ".".
    const std::string name = file.filename().string();
    const std::size_t dot = name.rfind('.');
    // Dots in folder names do not count: "/d.v/archive" is judged by "archive" alone and refused.
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        // Folds ASCII letters only, whatever the locale, which is enough to make ".Pdf" equal
        // ".pdf".
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return extension != ".pdf";
}

PDFShellVerbs::HResult PDFShellVerbs::Initialize(const std::vector<fs::path>* dropList) {
    if (dropList == nullptr || dropList->empty())
        return kInvalidArg;
    // Only the first file is converted; the others are ignored.
    sourcePath_ = dropList->front();
    if (sourcePath_.empty())
        return kInvalidArg;
    return IsConvertible(sourcePath_) ? kOk : kInvalidArg;
}

PDFShellVerbs::HResult PDFShellVerbs::QueryContextMenu(std::vector<MenuEntry>& menu, uint32_t index,
                                                       uint32_t firstCommand,
                                                       uint32_t /*lastCommand*/, uint32_t flags,
                                                       uint32_t& used) const {
    used = 0;
    if ((flags & kDefaultOnly) != 0)
        return kOk;
    const MenuEntry entries[] = {
        {true, {}, 0, firstCommand},
        {false, kConvertText, kConvertPicture, firstCommand + 1},
        {false, kMailText, kMailPicture, firstCommand + 2},
        {true, {}, 0, firstCommand + 3},
    };
    // An index past the end appends: 9 in a menu of 2 entries becomes 2.
    const std::size_t at = std::min<std::size_t>(index, menu.size());
    menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(at), std::begin(entries),
                std::end(entries));
    used = 4;
    return kOk;
}

PDFShellVerbs::HResult PDFShellVerbs::InvokeCommand(uint32_t offset,
                                                    const std::string& verb) const {
    if (!verb.empty())
        return kInvalidArg;
    if (offset != 1 && offset != 2)
        return kOk;
    return LaunchMainProgram(offset == 2) ? kOk : kFail;
}

PDFShellVerbs::HResult PDFShellVerbs::GetCommandString(uint32_t offset,
                                                       std::u16string& /*text*/) const {
    return offset == 0 ? kOk : kInvalidArg;
}

fs::path PDFShellVerbs::MainProgram(const std::u16string& folder) {
    std::string path;
    Platform::Utf8::Encode(folder, path);
    // An empty folder leaves the program's name alone, found on the path.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + "vorla-pdf";
}

bool PDFShellVerbs::LaunchMainProgram(bool mail) const {
    failure_.clear();
    // Written before the program starts; it stays 1 when a later step fails.
    if (mail && !Registry::WriteDWORD(HKEY_CURRENT_USER, kSettingsKey, kSendMail, 1)) {
        failure_ = "the setting \"SendMail\" cannot be written";
        return false;
    }
    // A value without data is no folder; an empty text is one.
    std::u16string folder;
    if (!Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, u"", folder)) {
        failure_ =
            "no installation folder of Vorla PDF is recorded yet (the editor records it at its "
            "first start, the setup program when it installs)";
        return false;
    }
    std::string source = sourcePath_.string();
    // A name that begins with "-" would be read as one of the program's switches.
    if (!source.empty() && source.front() == '-')
        source = "./" + source;
    const std::string program = MainProgram(folder).string();
    // Program and source go as separate list elements, not as one command line, so spaces and
    // quotes need no escaping here.
    if (!Platform::StartProgram({program, source})) {
        failure_ = "the main program " + program + " cannot be started";
        return false;
    }
    return true;
}
