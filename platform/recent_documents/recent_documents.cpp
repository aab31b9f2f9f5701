#include "platform/recent_documents/recent_documents.h"

#include <gtk/gtk.h>

namespace Platform {

bool AddToRecentDocuments(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        return false;
    }
    gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr);
    if (uri == nullptr) {
        return false;
    }
    GtkRecentManager* manager = gtk_recent_manager_get_default();
    const gboolean added = gtk_recent_manager_add_item(manager, uri);
    g_free(uri);
    return added != FALSE;
}

}  // namespace Platform
