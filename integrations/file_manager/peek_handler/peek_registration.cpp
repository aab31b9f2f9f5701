/*
 * Writes and removes the registry keys that make the previewer the handler of its file types, and
 * keeps two desktop files in step with them. Register saves a foreign handler, writes the class
 * and identity keys, then points the file types at the class; Unregister deletes those keys and
 * restores what was saved. Both end in WriteEntries, which asks TypesPreviewed what the registry
 * now says, so it has to run after the key changes. Between calls the state lives in the registry
 * and the files; the object holds just the program's path.
 */
#include "integrations/file_manager/peek_handler/peek_registration.h"

#include <cstdint>
#include <fstream>
#include <system_error>

#include "common/file_association/desktop_entry.h"
#include "common/registry/registry.h"
#include "integrations/file_manager/peek_handler/peek_handler.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

// These ids are part of the keys' names, and Unregister deletes just the names spelled here, so
// changing one would leave an earlier registration's keys behind. WriteClass puts this one on the
// host's classes and the handler's class alike.
constexpr char16_t kHostAppId[] = u"{45D36687-8E1B-44E4-873A-C0E37EE8B47A}";
constexpr char16_t kModuleAppId[] = u"{5FC4BB8A-A29E-43C7-A471-F7195837D86C}";
constexpr char16_t kTypeLibrary[] = u"{9889F590-53B7-4A55-BC95-04CFA00E9F56}";
constexpr char16_t kHostTypeLibrary[] = u"{FDE5FB14-6D88-45E6-9548-9B2F4352509A}";
constexpr char16_t kProgId[] = u"VorlaPeekHandler.PeekHandler.1";
constexpr char16_t kVersionIndependentProgId[] = u"VorlaPeekHandler.PeekHandler";
constexpr char16_t kHandlerList[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\PreviewHandlers";

// The host's two served classes.
struct HostClass {
    const char16_t* id;
    const char16_t* description;
    const char16_t* progId;
    const char16_t* versionIndependent;
};
constexpr HostClass kHostClasses[] = {
    {u"{11FEAC50-870A-48FF-ACAB-0AF6B902A3E4}", u"PreviewerFactory Class",
     u"VorlaPeekHandler.PreviewerFactory.1", u"VorlaPeekHandler.PreviewerFactory"},
    {u"{EED31468-9192-465F-9380-CA07F6DFDEEA}", u"PreviewSurrogate Class",
     u"VorlaPeekHandler.PreviewSurrogate.1", u"VorlaPeekHandler.PreviewSurrogate"},
};

struct FileType {
    const char16_t* key;
    const char16_t* kept;
    const char* mimeType;
};
// The order here is also the order of TypesPreviewed and of the MimeType list in both entries.
constexpr FileType kFileTypes[] = {
    {PeekRegistration::kPdfKey, PeekRegistration::kPdfKept, "application/pdf"},
    {PeekRegistration::kZadKey, PeekRegistration::kZadKept, "application/x-zad"},
};

// Joins two parts with one backslash; calls nest for deeper keys, so Key(Key(u"CLSID", id),
// u"LocalServer32") gives CLSID\id\LocalServer32.
std::u16string Key(std::u16string_view a, std::u16string_view b) {
    std::u16string key(a);
    key += u'\\';
    key += b;
    return key;
}

// Writes that all succeed or report that one did not.
class Writes {
public:
    void String(HKEY root, std::u16string_view key, std::u16string_view value,
                std::u16string_view text) {
        // The registry call stands left of && so that it runs even after an earlier failure; with
        // ok_ first, one failed write would skip the later ones.
        ok_ = Registry::WriteString(root, key, value, text) && ok_;
    }
    void Dword(HKEY root, std::u16string_view key, std::u16string_view value, uint32_t data) {
        ok_ = Registry::WriteDWORD(root, key, value, data) && ok_;
    }
    void SubKey(HKEY root, std::u16string_view key) { ok_ = Registry::CreateKey(root, key) && ok_; }
    void DeleteTree(HKEY root, std::u16string_view key) {
        ok_ = Registry::DeleteKeyTree(root, key) && ok_;
    }
    bool Ok() const noexcept { return ok_; }

private:
    bool ok_ = true;
};

// Links a class and its two program names in both directions: the class key lists both names, the
// names' CLSID keys lead back to the id, and CurVer leads from the unversioned name to the
// versioned one. The server path is left to Register.
void WriteClass(Writes& writes, std::u16string_view id, std::u16string_view description,
                std::u16string_view progId, std::u16string_view versionIndependent,
                std::u16string_view typeLibrary) {
    const std::u16string key = Key(u"CLSID", id);
    writes.String(HKEY_CLASSES_ROOT, key, u"", description);
    writes.String(HKEY_CLASSES_ROOT, key, u"AppID", kHostAppId);
    writes.String(HKEY_CLASSES_ROOT, Key(key, u"ProgID"), u"", progId);
    writes.String(HKEY_CLASSES_ROOT, Key(key, u"VersionIndependentProgID"), u"",
                  versionIndependent);
    writes.SubKey(HKEY_CLASSES_ROOT, Key(key, u"Programmable"));
    writes.String(HKEY_CLASSES_ROOT, Key(key, u"TypeLib"), u"", typeLibrary);
    writes.String(HKEY_CLASSES_ROOT, progId, u"", description);
    writes.String(HKEY_CLASSES_ROOT, Key(progId, u"CLSID"), u"", id);
    writes.String(HKEY_CLASSES_ROOT, versionIndependent, u"", description);
    writes.String(HKEY_CLASSES_ROOT, Key(versionIndependent, u"CLSID"), u"", id);
    writes.String(HKEY_CLASSES_ROOT, Key(versionIndependent, u"CurVer"), u"", progId);
}

// Deleting whole trees also takes what Register added under the class key, such as InprocServer32
// or LocalServer32.
void RemoveClass(Writes& writes, std::u16string_view id, std::u16string_view progId,
                 std::u16string_view versionIndependent) {
    writes.DeleteTree(HKEY_CLASSES_ROOT, Key(u"CLSID", id));
    writes.DeleteTree(HKEY_CLASSES_ROOT, progId);
    writes.DeleteTree(HKEY_CLASSES_ROOT, versionIndependent);
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

// Replaces the file whole, so a reader sees the old entry or the new one.
void WriteFile(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary file lies in the same folder, so the rename stays within one file system. Its
    // suffix follows the whole name, as in vorla-pdf.thumbnailer.vorla-tmp, so it does not end
    // like an entry.
    fs::path temporary = file;
    temporary += ".vorla-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // A folder that could not be made or a full disk shows up here, and returning before the
        // rename leaves the old entry as it was.
        if (!out.flush())
            return;
    }
    fs::rename(temporary, file, ec);
}

}  // namespace

PeekRegistration::PeekRegistration(fs::path program) : program_(std::move(program)) {}

fs::path PeekRegistration::ThumbnailerEntry() {
    const fs::path data = Platform::DataHomeFolder();
    // An empty data folder gives an empty path, which makes WriteEntries do nothing; joining it
    // anyway would name a folder relative to the current directory.
    return data.empty() ? fs::path() : data / "thumbnailers" / kThumbnailerFile;
}

fs::path PeekRegistration::DesktopEntry() {
    const fs::path data = Platform::DataHomeFolder();
    return data.empty() ? fs::path() : data / "applications" / kDesktopFile;
}

std::vector<std::string> PeekRegistration::TypesPreviewed() {
    std::vector<std::string> types;
    // A file type that names our class after the class went names nothing that runs.
    if (!Registry::KeyExists(HKEY_CLASSES_ROOT, kClassKey))
        return types;
    for (const FileType& type : kFileTypes) {
        std::u16string handler;
        // A type counts when its default value equals our class id character for character; a type
        // without that value is passed over.
        if (Registry::ReadString(HKEY_CLASSES_ROOT, type.key, u"", handler) &&
            handler == PeekHandler::kClassId)
            types.push_back(type.mimeType);
    }
    return types;
}

bool PeekRegistration::Register() const {
    // The handler there was is kept, unless it is ours already: keeping our own would leave
    // the types to us for good at unregistration.
    for (const FileType& type : kFileTypes) {
        std::u16string handler;
        // Has to run before the file types are overwritten below. A missing value saves nothing,
        // while an empty one is saved as empty. If another program took the type after an earlier
        // registration, its id replaces the older saved one.
        if (Registry::ReadString(HKEY_CLASSES_ROOT, type.key, u"", handler) &&
            handler != PeekHandler::kClassId)
            Registry::WriteString(HKEY_CLASSES_ROOT, type.key, type.kept, handler);
    }
    const std::u16string module = Platform::Utf8::Decode(program_.string());
    Writes writes;
    // The host's identities: its AppID names it as the surrogate of our class.
    writes.String(HKEY_CLASSES_ROOT, Key(u"AppID", kHostAppId), u"", u"VorlaPeekHandler");
    writes.String(HKEY_CLASSES_ROOT, Key(u"AppID", kHostAppId), u"DllSurrogate", module);
    writes.String(HKEY_CLASSES_ROOT, u"AppID\\PeekHost.EXE", u"AppID", kHostAppId);
    for (const HostClass& host : kHostClasses) {
        WriteClass(writes, host.id, host.description, host.progId, host.versionIndependent,
                   kHostTypeLibrary);
        writes.String(HKEY_CLASSES_ROOT, Key(Key(u"CLSID", host.id), u"LocalServer32"), u"",
                      module);
    }
    writes.String(HKEY_CLASSES_ROOT, Key(Key(u"TypeLib", kHostTypeLibrary), u"1.0"), u"",
                  u"PeekHost 1.0 Type Library");
    // The handler's module identity, then its class anew.
    writes.String(HKEY_CLASSES_ROOT, Key(u"AppID", kModuleAppId), u"", u"PeekHandler");
    writes.String(HKEY_CLASSES_ROOT, u"AppID\\PeekHandler.DLL", u"AppID", kModuleAppId);
    // Drops values left by an earlier registration. It has to come before WriteClass, which
    // creates the key again, and its result does not count towards the return value.
    Registry::DeleteKeyTree(HKEY_CLASSES_ROOT, kClassKey);
    WriteClass(writes, PeekHandler::kClassId, u"PeekHandler Class", kProgId,
               kVersionIndependentProgId, kTypeLibrary);
    // WriteClass built its key from PeekHandler::kClassId, while these lines use kClassKey, so the
    // two must spell the same id.
    writes.Dword(HKEY_CLASSES_ROOT, kClassKey, u"DisableLowILProcessIsolation", 0);
    writes.String(HKEY_CLASSES_ROOT, kClassKey, u"DisplayName", PeekHandler::kDisplayName);
    writes.String(HKEY_CLASSES_ROOT, Key(kClassKey, u"InprocServer32"), u"", module);
    writes.String(HKEY_CLASSES_ROOT, Key(kClassKey, u"InprocServer32"), u"ThreadingModel",
                  u"Apartment");
    writes.String(HKEY_CLASSES_ROOT, Key(Key(u"TypeLib", kTypeLibrary), u"1.0"), u"",
                  u"PeekHandler 1.0 Type Library");
    for (const FileType& type : kFileTypes)
        writes.String(HKEY_CLASSES_ROOT, type.key, u"", PeekHandler::kClassId);
    writes.String(HKEY_LOCAL_MACHINE, kHandlerList, PeekHandler::kClassId,
                  PeekHandler::kDisplayName);
    // TypesPreviewed needs the class key and the file types' values in place, so this comes last.
    // An entry that cannot be written does not change the result.
    WriteEntries();
    return writes.Ok();
}

bool PeekRegistration::Unregister() const {
    Writes writes;
    RemoveClass(writes, PeekHandler::kClassId, kProgId, kVersionIndependentProgId);
    writes.DeleteTree(HKEY_CLASSES_ROOT, Key(u"TypeLib", kTypeLibrary));
    for (const HostClass& host : kHostClasses)
        RemoveClass(writes, host.id, host.progId, host.versionIndependent);
    writes.DeleteTree(HKEY_CLASSES_ROOT, Key(u"TypeLib", kHostTypeLibrary));
    writes.DeleteTree(HKEY_CLASSES_ROOT, Key(u"AppID", kModuleAppId));
    writes.DeleteTree(HKEY_CLASSES_ROOT, u"AppID\\PeekHandler.DLL");
    writes.DeleteTree(HKEY_CLASSES_ROOT, Key(u"AppID", kHostAppId));
    writes.DeleteTree(HKEY_CLASSES_ROOT, u"AppID\\PeekHost.EXE");
    if (Registry::ValueExists(HKEY_LOCAL_MACHINE, kHandlerList, PeekHandler::kClassId))
        Registry::DeleteValue(HKEY_LOCAL_MACHINE, kHandlerList, PeekHandler::kClassId);
    for (const FileType& type : kFileTypes) {
        std::u16string kept;
        // Restores first and deletes the saved copy afterwards, so a second call finds nothing to
        // restore. With no saved handler the type keeps naming our class, which TypesPreviewed
        // ignores once the class key is gone.
        if (Registry::ReadString(HKEY_CLASSES_ROOT, type.key, type.kept, kept)) {
            Registry::WriteString(HKEY_CLASSES_ROOT, type.key, u"", kept);
            Registry::DeleteValue(HKEY_CLASSES_ROOT, type.key, type.kept);
        }
    }
    WriteEntries();
    return writes.Ok();
}

void PeekRegistration::WriteEntries() const {
    const std::vector<std::string> types = TypesPreviewed();
    const fs::path thumbnailer = ThumbnailerEntry();
    const fs::path desktop = DesktopEntry();
    if (thumbnailer.empty() || desktop.empty())
        return;
    std::error_code ec;
    if (types.empty()) {
        fs::remove(thumbnailer, ec);
        fs::remove(desktop, ec);
        return;
    }
    std::string list;
    for (const std::string& type : types)
        list += type + ";";
    using Platform::DesktopEntry::EscapeValue;
    using Platform::DesktopEntry::QuoteExecArgument;
    // Exec is a command line and TryExec a single path, so just Exec gets the quoting. Quoting
    // comes first and value escaping second, because a reader undoes them in the reverse order.
    const std::string program = program_.string();
    const std::string quoted = QuoteExecArgument(program);
    // The thumbnail call: the size, the input file and the picture to write.
    WriteFile(thumbnailer, "[Thumbnailer Entry]\nTryExec=" + EscapeValue(program) + "\nExec=" +
                               EscapeValue(quoted) + " -s %s %i %o\nMimeType=" + list + "\n");
    WriteFile(desktop,
              "[Desktop Entry]\nType=Application\nName=" + Narrow(PeekHandler::kDisplayName) +
                  "\nTryExec=" + EscapeValue(program) + "\nExec=" + EscapeValue(quoted) +
                  " %u\nMimeType=" + list + "\nTerminal=false\n");
}
