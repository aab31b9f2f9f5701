#pragma once

#include <gtk/gtk.h>
#include <sys/types.h>

#include "common/system/dll_module.h"

// The desktop toolkit, for the program's window class and the recent documents. It is loaded
// never to be unloaded again (RTLD_NODELETE): the type system it registers cannot be taken back.
class GtkDll : public DllModule {
public:
    GtkDll();

    void gdk_set_program_class(const char* programClass) const;
    GtkSettings* gtk_settings_get_default() const;
    GtkRecentManager* gtk_recent_manager_get_default() const;
    gboolean gtk_recent_manager_add_full(GtkRecentManager* manager, const gchar* uri,
                                         const GtkRecentData* data) const;
    gchar* g_filename_to_uri(const gchar* filename, const gchar* hostname, GError** error) const;
    gchar* g_content_type_guess(const gchar* filename, const guchar* data, gsize size,
                                gboolean* uncertain) const;
    void g_free(gpointer memory) const;
    void gtk_window_set_startup_id(GtkWindow* window, const gchar* startupId) const;

    bool Hasgdk_set_program_class(void (**out)(const char*) = nullptr) const;
    bool Hasgtk_recent_manager_add_full(gboolean (**out)(GtkRecentManager*, const gchar*,
                                                         const GtkRecentData*) = nullptr) const;
    // The other four come with the toolkit whenever these do.
};

// The login manager's session calls, for sessions and seats.
class SystemdDll : public DllModule {
public:
    SystemdDll();

    int sd_pid_get_session(pid_t pid, char** session) const;
    int sd_seat_get_active(const char* seat, char** session, uid_t* uid) const;
    int sd_session_get_uid(const char* session, uid_t* uid) const;

    bool Hassd_pid_get_session(int (**out)(pid_t, char**) = nullptr) const;
    bool Hassd_seat_get_active(int (**out)(const char*, char**, uid_t*) = nullptr) const;
    bool Hassd_session_get_uid(int (**out)(const char*, uid_t*) = nullptr) const;
};
