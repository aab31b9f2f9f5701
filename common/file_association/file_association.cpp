/*
 * Makes the program the desktop's handler of its two document types and undoes that again.
 * Register and Unregister write and delete files below the user's data folder, then have the
 * desktop's tools rebuild their databases. SetAsDefault and RestorePrevious instead edit the
 * user's list of default handlers, with the settings store holding the ids to return to. The two
 * halves meet in the desktop id: a choice in the list takes effect once an entry of that name can
 * be found, so EnsureDesktopEntry belongs before SetAsDefault. Nothing is cached between calls;
 * each query reads the list and entries afresh.
 */
#include "common/file_association/file_association.h"

#include <gio/gio.h>

#include <fstream>
#include <system_error>

#include "common/file_association/default_application.h"
#include "common/file_association/desktop_entry.h"
#include "common/file_association/mime_apps_list.h"
#include "common/registry/registry.h"
#include "common/strings/native_path.h"
#include "platform/process/run_program.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;
using Platform::MimeAppsList;

// Both value names are stored data: SetAsDefault writes under them and RestorePrevious reads them,
// perhaps in a later run, so renaming one loses the handler already remembered.
constexpr const char16_t* kPrevious = u"previous association";
constexpr const char16_t* kPreviousZad = u"previous association zad";
constexpr const char* kPackageFile = "vorla-pdf.xml";
// Used both as the icon name inside the MIME package and as the SVG's file name; the two must
// agree for the icon to be found.
constexpr const char* kZadIcon = "application-x-zad";

std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// The program file's name: the desktop id without ".desktop".
std::string ProgramName(const std::string& id) {
    constexpr std::string_view suffix = ".desktop";
    // The size must exceed the suffix, so an id of just ".desktop" stays whole instead of becoming
    // an empty name. "vorla-pdf.desktop" has 17 characters, 8 of them suffix, which leaves the
    // first 9: "vorla-pdf".
    if (id.size() > suffix.size() &&
        id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        return id.substr(0, id.size() - suffix.size());
    return id;
}

// Writes beside the target and renames over it, so a reader sees the old file or the complete new
// one. When the folder cannot be made, opening the stream fails, the flush test catches it and the
// target stays as it was.
void WriteFile(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    fs::path temporary = file;
    temporary += ".vorla-tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return;
    }
    fs::rename(temporary, file, error);
}

// Label and colour go into the markup unescaped, so callers must pass text that is valid XML as it
// stands.
std::string Icon(const char* label, const char* colour) {
    return std::string(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
               "viewBox=\"0 0 64 64\">\n"
               "<path d=\"M12 4h28l12 12v44H12z\" fill=\"#ffffff\" stroke=\"#555555\" "
               "stroke-width=\"2\"/>\n"
               "<path d=\"M40 4v12h12\" fill=\"none\" stroke=\"#555555\" stroke-width=\"2\"/>\n"
               "<rect x=\"8\" y=\"34\" width=\"48\" height=\"18\" rx=\"3\" fill=\"") +
           colour +
           "\"/>\n<text x=\"32\" y=\"48\" font-family=\"sans-serif\" font-size=\"13\" "
           "font-weight=\"bold\" text-anchor=\"middle\" fill=\"#ffffff\">" +
           label + "</text>\n</svg>\n";
}

// Follows the icon theme layout, where an icon is looked up by name without folder or extension:
// "Icon=vorla-pdf" leads to "apps/vorla-pdf.svg".
fs::path IconFile(const fs::path& data, const char* context, const std::string& name) {
    return data / "icons/hicolor/scalable" / context / (name + ".svg");
}

// Carries the user's changed list back; failures are not reported.
void SetUserChoice(const std::string& type, const std::string& id) {
    MimeAppsList list(MimeAppsList::UserFile());
    // An empty id means "no choice of the user's": the type's line goes and the desktop's default
    // applies again. The file is saved only if there was a line, so it is not created or rewritten
    // for nothing.
    if (id.empty()) {
        if (list.Remove(MimeAppsList::kDefaults, type))
            list.Save();
        return;
    }
    list.Set(MimeAppsList::kDefaults, type, id);
    list.Save();
}

}  // namespace

FileAssociation::FileAssociation(std::u16string name, std::u16string progId,
                                 std::u16string settingsKey)
    : name_(std::move(name)), progId_(std::move(progId)), settingsKey_(std::move(settingsKey)) {}

std::string FileAssociation::CurrentHandler(const std::string& type) const {
    std::string id = MimeAppsList(MimeAppsList::UserFile()).First(MimeAppsList::kDefaults, type);
    if (!id.empty())
        return id;
    // Found here rather than by asking xdg-mime, a shell script of some forty processes: the
    // commands ask at every refresh.
    return Platform::DefaultApplication(type);
}

bool FileAssociation::IsRegistered() const {
    // Only the PDF type decides; the handler of ZAD documents is not looked at.
    return CurrentHandler(kPdfType) == Narrow(progId_);
}

bool FileAssociation::HasDesktopEntry() const {
    return !Platform::DesktopEntry::FindFile(Narrow(progId_)).empty();
}

bool FileAssociation::EnsureDesktopEntry(const std::u16string& folder) const {
    if (HasDesktopEntry())
        return true;
    // Register returns nothing, so searching for the entry a second time is how a failed write is
    // noticed.
    Register(folder);
    return HasDesktopEntry();
}

void FileAssociation::SetAsDefault() const {
    const std::string id = Narrow(progId_);
    for (auto [type, value] : {std::pair{kPdfType, kPrevious}, std::pair{kZadType, kPreviousZad}}) {
        // The handler must be read before SetUserChoice below replaces it. When it is already the
        // program, nothing is stored: a second call would otherwise overwrite the remembered
        // "other.desktop" with the program's own id. With no handler at all, an empty string is
        // stored, which RestorePrevious later turns into removing the line.
        const std::string current = CurrentHandler(type);
        if (current != id)
            Registry::WriteString(HKEY_CURRENT_USER, settingsKey_, value,
                                  StringHelpers::FromNativePath(current));
        SetUserChoice(type, id);
    }
}

void FileAssociation::RestorePrevious() const {
    // If another program has taken PDF since, its choice is newer than the remembered one, so both
    // types are left alone.
    if (!IsRegistered())
        return;
    for (auto [type, value] : {std::pair{kPdfType, kPrevious}, std::pair{kZadType, kPreviousZad}}) {
        // Stays empty when nothing was remembered, and SetUserChoice then removes the type's line.
        // The stored value is not deleted, so it can be used again.
        std::u16string previous;
        Registry::ReadString(HKEY_CURRENT_USER, settingsKey_, value, previous);
        SetUserChoice(type, Narrow(previous));
    }
}

void FileAssociation::Register(const std::u16string& folder) const {
    const fs::path data = Platform::DataHomeFolder();
    if (data.empty())
        return;
    const std::string id = Narrow(progId_);
    const std::string program = ProgramName(id);
    std::u16string programPath = folder;
    // Accepts the folder with or without its final slash: "/opt/app" and "/opt/app/" both give
    // "/opt/app/vorla-pdf". An empty folder leaves the bare program name.
    if (!programPath.empty() && programPath.back() != u'/')
        programPath.push_back(u'/');
    programPath += StringHelpers::FromNativePath(program);

    using Platform::DesktopEntry::EscapeValue;
    using Platform::DesktopEntry::QuoteExecArgument;
    const std::string name = EscapeValue(Narrow(name_));
    // Exec needs two layers: the path is quoted as one argument, then the whole value is escaped
    // as a desktop entry string. "%f" is added outside the quotes so that it remains a placeholder
    // for the document. TryExec holds a plain path, not a command line, and gets the second layer
    // only.
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.4\n"
        "Name=" +
        name +
        "\n"
        "GenericName=PDF Editor\n"
        "Comment=Open, edit, sign and convert PDF documents\n"
        "Exec=" +
        EscapeValue(QuoteExecArgument(Narrow(programPath)) + " %f") +
        "\n"
        "TryExec=" +
        EscapeValue(Narrow(programPath)) +
        "\n"
        "Icon=" +
        program +
        "\n"
        "Terminal=false\n"
        "Categories=Office;Viewer;\n"
        "MimeType=" +
        kPdfType + ";" + kZadType +
        ";\n"
        "StartupNotify=true\n"
        "StartupWMClass=" +
        name + "\n";
    WriteFile(data / "applications" / id, entry);

    // Declares the ZAD type and ties "*.zad" names to it; without it the MimeType line above would
    // name a type that no file is recognised as.
    const std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        std::string(kZadType) +
        "\">\n"
        "    <comment>ZAD document</comment>\n"
        "    <icon name=\"" +
        kZadIcon +
        "\"/>\n"
        "    <glob pattern=\"*.zad\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    WriteFile(data / "mime/packages" / kPackageFile, package);
    WriteFile(IconFile(data, "apps", program), Icon("PDF", "#c0392b"));
    WriteFile(IconFile(data, "mimetypes", kZadIcon), Icon("ZAD", "#2471a3"));

    // Both tools build their databases from the files in these folders, so they run after the
    // files are written.
    Platform::RunProgram({"update-mime-database", (data / "mime").string()});
    Platform::RunProgram({"update-desktop-database", (data / "applications").string()});
}

void FileAssociation::Unregister() const {
    const fs::path data = Platform::DataHomeFolder();
    if (data.empty())
        return;
    const std::string id = Narrow(progId_);
    std::error_code error;
    // The paths must match those Register writes. A file that is already gone is no error, so this
    // can be repeated or run after a partial registration.
    fs::remove(data / "applications" / id, error);
    fs::remove(data / "mime/packages" / kPackageFile, error);
    fs::remove(IconFile(data, "apps", ProgramName(id)), error);
    fs::remove(IconFile(data, "mimetypes", kZadIcon), error);
    // The databases are rebuilt after the removals, or they would go on listing the type and the
    // entry. The folder test avoids starting a tool for a folder that does not exist.
    if (fs::is_directory(data / "mime", error))
        Platform::RunProgram({"update-mime-database", (data / "mime").string()});
    if (fs::is_directory(data / "applications", error))
        Platform::RunProgram({"update-desktop-database", (data / "applications").string()});
}

void FileAssociation::RemoveUserApplicationKeys() const {
    MimeAppsList list(MimeAppsList::UserFile());
    if (list.RemoveId(MimeAppsList::kAdded, Narrow(progId_)))
        list.Save();
}

std::u16string FileAssociation::GetOpenProgramName(const std::u16string& extension) const {
    // The type is guessed from a name alone, with no file data, so a stem is put before the
    // extension: ".htm" becomes "x.htm".
    const std::string probe = "x" + Narrow(extension);
    gchar* type = g_content_type_guess(probe.c_str(), nullptr, 0, nullptr);
    std::string mime;
    if (type != nullptr) {
        // GLib hands over both strings, so each is released with g_free after the text has been
        // copied.
        if (gchar* asMime = g_content_type_get_mime_type(type)) {
            mime = asMime;
            g_free(asMime);
        }
        g_free(type);
    }
    if (mime.empty())
        return {};
    const std::string id = CurrentHandler(mime);
    const fs::path file = Platform::DesktopEntry::FindFile(id);
    if (file.empty())
        return {};
    std::optional<std::string> exec = Platform::DesktopEntry::ReadKey(file, "Exec");
    if (!exec)
        return {};
    std::optional<std::vector<std::string>> arguments = Platform::DesktopEntry::SplitExec(*exec);
    if (!arguments || arguments->empty())
        return {};
    // The program's file name without its folder and extension.
    std::string program = fs::path((*arguments)[0]).filename().string();
    // Cuts from the last dot only, and not at position 0: "browser.bin" gives "browser", while
    // ".hidden" keeps its name.
    if (const std::size_t dot = program.rfind('.'); dot != std::string::npos && dot != 0)
        program.resize(dot);
    return StringHelpers::FromNativePath(program);
}
