#include "common/system/system_libraries.h"

#include <dlfcn.h>

GtkDll::GtkDll() : DllModule(u"libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) {}

void GtkDll::gdk_set_program_class(const char* programClass) const {
    Require<void(const char*)>("gdk_set_program_class")(programClass);
}

GtkSettings* GtkDll::gtk_settings_get_default() const {
    return Require<GtkSettings*()>("gtk_settings_get_default")();
}

GtkRecentManager* GtkDll::gtk_recent_manager_get_default() const {
    return Require<GtkRecentManager*()>("gtk_recent_manager_get_default")();
}

gboolean GtkDll::gtk_recent_manager_add_full(GtkRecentManager* manager, const gchar* uri,
                                             const GtkRecentData* data) const {
    return Require<gboolean(GtkRecentManager*, const gchar*, const GtkRecentData*)>(
        "gtk_recent_manager_add_full")(manager, uri, data);
}

gchar* GtkDll::g_filename_to_uri(const gchar* filename, const gchar* hostname,
                                 GError** error) const {
    return Require<gchar*(const gchar*, const gchar*, GError**)>("g_filename_to_uri")(
        filename, hostname, error);
}

gchar* GtkDll::g_content_type_guess(const gchar* filename, const guchar* data, gsize size,
                                    gboolean* uncertain) const {
    return Require<gchar*(const gchar*, const guchar*, gsize, gboolean*)>("g_content_type_guess")(
        filename, data, size, uncertain);
}

void GtkDll::g_free(gpointer memory) const {
    Require<void(gpointer)>("g_free")(memory);
}

void GtkDll::gtk_window_set_startup_id(GtkWindow* window, const gchar* startupId) const {
    Require<void(GtkWindow*, const gchar*)>("gtk_window_set_startup_id")(window, startupId);
}

bool GtkDll::Hasgdk_set_program_class(void (**out)(const char*)) const {
    return Find("gdk_set_program_class", out);
}

bool GtkDll::Hasgtk_recent_manager_add_full(gboolean (**out)(GtkRecentManager*, const gchar*,
                                                             const GtkRecentData*)) const {
    return Find("gtk_recent_manager_add_full", out);
}

SystemdDll::SystemdDll() : DllModule(u"libsystemd.so.0") {}

int SystemdDll::sd_pid_get_session(pid_t pid, char** session) const {
    return Require<int(pid_t, char**)>("sd_pid_get_session")(pid, session);
}

int SystemdDll::sd_seat_get_active(const char* seat, char** session, uid_t* uid) const {
    return Require<int(const char*, char**, uid_t*)>("sd_seat_get_active")(seat, session, uid);
}

int SystemdDll::sd_session_get_uid(const char* session, uid_t* uid) const {
    return Require<int(const char*, uid_t*)>("sd_session_get_uid")(session, uid);
}

bool SystemdDll::Hassd_pid_get_session(int (**out)(pid_t, char**)) const {
    return Find("sd_pid_get_session", out);
}

bool SystemdDll::Hassd_seat_get_active(int (**out)(const char*, char**, uid_t*)) const {
    return Find("sd_seat_get_active", out);
}

bool SystemdDll::Hassd_session_get_uid(int (**out)(const char*, uid_t*)) const {
    return Find("sd_session_get_uid", out);
}
