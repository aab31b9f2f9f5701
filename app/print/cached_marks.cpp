#include "app/print/cached_marks.h"

#include <gtk/gtk.h>
#include <wx/window.h>

#include <cstdlib>
#include <string>

namespace {

// Where the built-in theme keeps its pictures; the icon theme takes the files there as icons
// of their own names when no theme has icons of those names.
constexpr const char* kThemePictures = "/org/gtk/libgtk/theme/Adwaita/assets";
constexpr const char* kTick = "check-symbolic";
constexpr const char* kDot = "bullet-symbolic";
// The style class of the windows that use the cache.
constexpr const char* kStyleClass = "cached-marks";
// The built-in theme's marks of the same names, through the icon cache; the control's colour
// still comes from the theme's rules for its state.
constexpr const char* kStyles =
    ".cached-marks check:checked:not(:indeterminate):not(:disabled)"
    " { -gtk-icon-source: -gtk-icontheme('check-symbolic'); }\n"
    ".cached-marks radio:checked:not(:indeterminate):not(:disabled)"
    " { -gtk-icon-source: -gtk-icontheme('bullet-symbolic'); }\n";

// The theme the toolkit draws with: the one GTK_THEME forces (without its variant), else the
// setting's.
std::string ThemeName() {
    if (const char* forced = std::getenv("GTK_THEME"); forced != nullptr && *forced != '\0') {
        const std::string name(forced);
        return name.substr(0, name.find(':'));
    }
    gchar* name = nullptr;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-theme-name", &name, nullptr);
    std::string theme = name != nullptr ? name : "";
    g_free(name);
    return theme;
}

bool HasPicture(const char* name) {
    const std::string path = std::string(kThemePictures) + "/" + name + ".svg";
    return g_resources_get_info(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                                nullptr) != FALSE;
}

// The theme's pictures in the icon theme and the styles that draw with them, once for the
// process; false when either cannot be had.
bool Installed() {
    static const bool installed = [] {
        GtkIconTheme* icons = gtk_icon_theme_get_default();
        GdkScreen* screen = gdk_screen_get_default();
        if (icons == nullptr || screen == nullptr || !HasPicture(kTick) || !HasPicture(kDot) ||
            gtk_icon_theme_has_icon(icons, kTick) || gtk_icon_theme_has_icon(icons, kDot))
            return false;
        GtkCssProvider* provider = gtk_css_provider_new();
        const bool loaded = gtk_css_provider_load_from_data(provider, kStyles, -1, nullptr);
        if (loaded) {
            gtk_icon_theme_add_resource_path(icons, kThemePictures);
            gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
        g_object_unref(provider);
        return loaded;
    }();
    return installed;
}

// Whether the window's marks can come from the cache: at a scale of one under the built-in
// theme, the pictures and styles installed.
bool Usable(wxWindow& window) {
    GtkWidget* widget = window.GetHandle();
    return widget != nullptr && gtk_widget_get_scale_factor(widget) == 1 &&
           ThemeName() == "Adwaita" && Installed();
}

}  // namespace

bool CachedMarks::Use(wxWindow& window) {
    if (!Usable(window))
        return false;
    gtk_style_context_add_class(gtk_widget_get_style_context(window.GetHandle()), kStyleClass);
    return true;
}

void CachedMarks::Prepare(wxWindow& window) {
    // A lookup reads the icon theme anew, with the pictures.
    if (Usable(window))
        gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), kTick);
}
