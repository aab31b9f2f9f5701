#include "common/system/shell_identity.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

#include "common/strings/native_path.h"
#include "common/system/path_helpers.h"
#include "common/system/system_libraries.h"
#include "platform/utf8/utf8.h"

bool ShellIdentity::SetApplicationId(std::u16string id) {
    id_ = std::move(id);
    GtkDll gtk;
    if (!gtk.Hasgdk_set_program_class())
        return false;
    std::string programClass;
    Platform::Utf8::Encode(id_, programClass);
    gtk.gdk_set_program_class(programClass.c_str());
    return true;
}

bool ShellIdentity::AddToRecentDocuments(const std::u16string& path) {
    const std::string file = StringHelpers::ToNativePath(path).string();
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    GtkDll gtk;
    if (!gtk.Hasgtk_recent_manager_add_full())
        return false;
    // Without a display the toolkit has no settings and records nothing.
    if (gtk.gtk_settings_get_default() == nullptr)
        return false;
    GtkRecentManager* manager = gtk.gtk_recent_manager_get_default();
    if (manager == nullptr)
        return false;
    auto free = [&gtk](gchar* text) { gtk.g_free(text); };
    std::unique_ptr<gchar, decltype(free)> uri(
        gtk.g_filename_to_uri(file.c_str(), nullptr, nullptr), free);
    std::unique_ptr<gchar, decltype(free)> type(
        gtk.g_content_type_guess(file.c_str(), nullptr, 0, nullptr), free);
    if (!uri || !type)
        return false;
    std::string name;
    Platform::Utf8::Encode(id_.empty() ? u"Vorla PDF" : id_, name);
    std::string exec;
    try {
        std::string program;
        Platform::Utf8::Encode(PathHelpers::GetModuleFileName(nullptr), program);
        exec = "'" + program + "' %u";
    } catch (const std::exception&) {
        return false;
    }
    GtkRecentData data{};
    data.mime_type = type.get();
    data.app_name = name.data();
    data.app_exec = exec.data();
    return gtk.gtk_recent_manager_add_full(manager, uri.get(), &data) != FALSE;
}
