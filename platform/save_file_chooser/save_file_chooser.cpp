/*
 * Wraps a GTK file chooser dialog for callers that work with wxWidgets windows. Native holds the
 * GTK objects, the caller's handlers and the static callbacks that GTK invokes with the Native as
 * their data. A caller sets up filters, folder, name, button and handlers and then calls Run,
 * which connects the filter and response signals, blocks in the nested main loop of gtk_dialog_run
 * and disconnects them again. The filter and acceptance handlers run inside that loop, while
 * shownChooser points at the running instance.
 */
#include "platform/save_file_chooser/save_file_chooser.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace Platform {
namespace {

// Not an owner: set around the dialog's loop in Run, and cleared by the destructor if it still
// points at the dying object.
SaveFileChooser* shownChooser = nullptr;

// Takes over a string that GTK allocated: copies it, then frees it with g_free, which accepts
// null. Null becomes an empty string, which is how GetPath comes out empty.
std::string TakeString(gchar* text) {
    std::string out = text != nullptr ? text : "";
    g_free(text);
    return out;
}

GtkWindow* ToplevelOf(wxWindow* window) {
    GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
    if (widget == nullptr)
        return nullptr;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    // gtk_widget_get_toplevel returns the topmost ancestor even when that is no window, as for a
    // widget not yet placed in one, hence the type test.
    return top != nullptr && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// The first widget of the tree, its internal children included, that the test takes.
GtkWidget* FindWidget(GtkWidget* widget, const std::function<bool(GtkWidget*)>& test) {
    if (test(widget))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    // The C callback gets a single data pointer and its lambda can capture nothing, so the test
    // and the result travel together in this struct.
    struct Search {
        const std::function<bool(GtkWidget*)>* test;
        GtkWidget* found;
    } search{&test, nullptr};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* s = static_cast<Search*>(data);
            // gtk_container_forall cannot be stopped early; once something is found, the remaining
            // visits do nothing, and so the first match in depth-first order wins.
            if (s->found == nullptr)
                s->found = FindWidget(child, *s->test);
        },
        &search);
    return search.found;
}

// Where a widget without a window of its own stands on the screen.
GdkRectangle ScreenArea(GtkWidget* widget) {
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    gint x = 0;
    gint y = 0;
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_get_origin(window, &x, &y);
    // The allocation is relative to the GdkWindow the widget draws in: a window origin of (100,
    // 50) and an allocation at (8, 200) give (108, 250).
    return {x + area.x, y + area.y, area.width, area.height};
}

}  // namespace

// GTK keeps the address of this object as callback data, so it has to stay in place while signals
// or the idle source are connected; the unique_ptr sees to that.
struct SaveFileChooser::Native {
    GtkWidget* dialog = nullptr;
    GtkWidget* button = nullptr;
    // In the order added, with one reference held on each; index plus one is the position callers
    // use.
    std::vector<GtkFileFilter*> filters;
    std::function<void()> onRelease;
    std::function<void()> onFilterChanged;
    std::function<bool()> onAccept;
    bool pressed = false;
    // Source id of the queued onRelease call, 0 when none is waiting.
    guint idle = 0;

    static gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* self = static_cast<Native*>(data);
        // A double click also sends events of type GDK_2BUTTON_PRESS, which are passed over here.
        // Returning FALSE lets the button's own handling go on.
        if (event->type == GDK_BUTTON_PRESS && event->button == 1)
            self->pressed = true;
        return FALSE;
    }
    static gboolean OnRelease(GtkWidget* widget, GdkEventButton* event, gpointer data) {
        auto* self = static_cast<Native*>(data);
        if (event->button != 1)
            return FALSE;
        const bool pressed = self->pressed;
        // Cleared on each release of the first button, inside or outside, so one press counts for
        // at most one release.
        self->pressed = false;
        const GdkRectangle area = ScreenArea(widget);
        // A press dragged off the button still delivers its release here, so the pointer's place
        // is tested in screen coordinates. The right and bottom edges are exclusive: with x 108
        // and width 80, 187 is inside and 188 is not.
        const bool inside = event->x_root >= area.x && event->y_root >= area.y &&
                            event->x_root < area.x + area.width &&
                            event->y_root < area.y + area.height;
        if (pressed && inside && self->idle == 0) {
            // The toolkit's own handling of the release comes first.
            self->idle = g_idle_add(
                [](gpointer data) -> gboolean {
                    auto* native = static_cast<Native*>(data);
                    // Zeroed before the call, so that a click made while the handler runs a nested
                    // loop can queue a call of its own.
                    native->idle = 0;
                    if (native->onRelease)
                        native->onRelease();
                    return G_SOURCE_REMOVE;
                },
                self);
        }
        return FALSE;
    }
    static void OnFilter(GObject*, GParamSpec*, gpointer data) {
        auto* self = static_cast<Native*>(data);
        if (self->onFilterChanged)
            self->onFilterChanged();
    }
    // Run connects this before gtk_dialog_run adds its own response handler, so it is called
    // first. Stopping the emission keeps the acceptance from reaching gtk_dialog_run, and the loop
    // goes on. Other responses pass without asking onAccept.
    static void OnResponse(GtkDialog* dialog, gint response, gpointer data) {
        auto* self = static_cast<Native*>(data);
        if (response == GTK_RESPONSE_ACCEPT && self->onAccept && !self->onAccept())
            g_signal_stop_emission_by_name(dialog, "response");
    }
};

SaveFileChooser::SaveFileChooser(wxWindow* parent, const std::string& title)
    : native_(std::make_unique<Native>()) {
    native_->dialog = gtk_file_chooser_dialog_new(
        title.c_str(), ToplevelOf(parent), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
        GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    // A reference of our own keeps the pointer valid even if the dialog is destroyed along with
    // its parent window.
    g_object_ref_sink(native_->dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(native_->dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(native_->dialog), FALSE);
    gtk_window_set_modal(GTK_WINDOW(native_->dialog), TRUE);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(native_->dialog), TRUE);
}

SaveFileChooser::~SaveFileChooser() {
    if (shownChooser == this)
        shownChooser = nullptr;
    // A queued idle call holds the Native pointer and would otherwise run after it is freed.
    if (native_->idle != 0)
        g_source_remove(native_->idle);
    for (GtkFileFilter* filter : native_->filters)
        g_object_unref(filter);
    // Destroying takes the dialog apart and drops GTK's reference; the unref then gives back the
    // one taken in the constructor.
    gtk_widget_destroy(native_->dialog);
    g_object_unref(native_->dialog);
}

void SaveFileChooser::AddFilter(const std::string& description,
                                const std::vector<std::string>& patterns) {
    GtkFileFilter* filter = gtk_file_filter_new();
    // A new filter has a floating reference. Sinking it makes it ours, to be released in the
    // destructor, so the stored pointers stay valid for the comparison in GetFilterPosition.
    g_object_ref_sink(filter);
    gtk_file_filter_set_name(filter, description.c_str());
    for (const std::string& pattern : patterns)
        gtk_file_filter_add_pattern(filter, pattern.c_str());
    if (patterns.empty())
        gtk_file_filter_add_pattern(filter, "*");
    native_->filters.push_back(filter);
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(native_->dialog), filter);
}

int SaveFileChooser::GetFilterPosition() const {
    GtkFileFilter* chosen = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(native_->dialog));
    for (size_t i = 0; i < native_->filters.size(); ++i) {
        // Filters are compared by pointer: the second one added has index 1 and gives 2, while a
        // null choice matches none and falls through to 0.
        if (native_->filters[i] == chosen)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void SaveFileChooser::SetFilterPosition(int position) {
    // With three filters, 1 to 3 are taken, and 0 or 4 changes nothing. The lower bound is tested
    // first so that a negative number never reaches the cast to size_t.
    if (position >= 1 && static_cast<size_t>(position) <= native_->filters.size())
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(native_->dialog),
                                    native_->filters[static_cast<size_t>(position) - 1]);
}

void SaveFileChooser::SetFolder(const std::filesystem::path& folder) {
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(native_->dialog), folder.c_str());
}

std::string SaveFileChooser::GetName() const {
    return TakeString(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(native_->dialog)));
}

void SaveFileChooser::SetName(const std::string& name) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(native_->dialog), name.c_str());
}

std::filesystem::path SaveFileChooser::GetPath() const {
    return TakeString(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native_->dialog)));
}

void SaveFileChooser::SetOverwriteConfirmation(bool confirm) {
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(native_->dialog),
                                                   confirm ? TRUE : FALSE);
}

void SaveFileChooser::AddButton(const std::string& label, std::function<void()> onRelease) {
    native_->onRelease = std::move(onRelease);
    // A later call reuses the button with the new label and handler. Connecting the signals again
    // would run the callbacks twice per click; the enabled state stays as it was.
    if (native_->button != nullptr) {
        gtk_button_set_label(GTK_BUTTON(native_->button), label.c_str());
        return;
    }
    native_->button = gtk_button_new_with_label(label.c_str());
    gtk_widget_set_can_focus(native_->button, TRUE);
    gtk_widget_set_sensitive(native_->button, FALSE);
    // The "clicked" signal would also fire for keys, so the mouse events are watched instead.
    g_signal_connect(native_->button, "button-press-event", G_CALLBACK(Native::OnPress),
                     native_.get());
    g_signal_connect(native_->button, "button-release-event", G_CALLBACK(Native::OnRelease),
                     native_.get());
    gtk_widget_show(native_->button);
    gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(native_->dialog), native_->button);
}

void SaveFileChooser::SetButtonEnabled(bool enabled) {
    if (native_->button != nullptr)
        gtk_widget_set_sensitive(native_->button, enabled ? TRUE : FALSE);
}

bool SaveFileChooser::IsButtonEnabled() const {
    // Reads the button's own flag, as SetButtonEnabled left it; an insensitive parent does not
    // count.
    return native_->button != nullptr && gtk_widget_get_sensitive(native_->button);
}

// Only stores the handler. OnFilter looks it up at each signal, so it can be set before or during
// Run.
void SaveFileChooser::OnFilterChanged(std::function<void()> handler) {
    native_->onFilterChanged = std::move(handler);
}

void SaveFileChooser::OnAccept(std::function<bool()> handler) {
    native_->onAccept = std::move(handler);
}

bool SaveFileChooser::Run() {
    // Connected only now: the filter chosen before the chooser is shown is no change.
    const gulong filterHandler = g_signal_connect(native_->dialog, "notify::filter",
                                                  G_CALLBACK(Native::OnFilter), native_.get());
    const gulong responseHandler = g_signal_connect(native_->dialog, "response",
                                                    G_CALLBACK(Native::OnResponse), native_.get());
    // Handlers must not delete the chooser while the loop runs, because the lines after it still
    // use native_.
    shownChooser = this;
    const gint response = gtk_dialog_run(GTK_DIALOG(native_->dialog));
    shownChooser = nullptr;
    // Each Run connects anew, so without this a second Run would call the callbacks twice.
    g_signal_handler_disconnect(native_->dialog, filterHandler);
    g_signal_handler_disconnect(native_->dialog, responseHandler);
    // gtk_dialog_run leaves the dialog on the screen. Hiding it instead of destroying it keeps the
    // name, path and filter readable after Run.
    gtk_widget_hide(native_->dialog);
    return response == GTK_RESPONSE_ACCEPT;
}

void SaveFileChooser::Cancel() {
    // Sends the response of the Cancel button, which OnResponse lets through unasked, so Run
    // returns false.
    gtk_dialog_response(GTK_DIALOG(native_->dialog), GTK_RESPONSE_CANCEL);
}

void SaveFileChooser::KeepAbove(wxWindow* window) const {
    GtkWidget* widget = window != nullptr ? window->GetHandle() : nullptr;
    // The window manager keeps a transient window above its parent. This works for top-level
    // windows only, so null and child controls are passed over.
    if (widget != nullptr && GTK_IS_WINDOW(widget))
        gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(native_->dialog));
}

SaveFileChooser* SaveFileChooser::GetShown() {
    return shownChooser;
}

wxRect SaveFileChooser::GetButtonScreenRect() const {
    GtkWidget* button = native_->button;
    // An unmapped button is not on the screen, and its allocation would describe no visible place.
    if (button == nullptr || !gtk_widget_get_mapped(button))
        return {};
    const GdkRectangle area = ScreenArea(button);
    return {area.x, area.y, area.width, area.height};
}

void SaveFileChooser::FocusFilterList() {
    // The combo box that lists as many entries as there are filters.
    const gint filters = static_cast<gint>(native_->filters.size());
    // The combo box is recognised by its row count: with 3 filters, the first one whose model has
    // 3 top-level rows, which is what a null iterator counts.
    if (GtkWidget* list = FindWidget(native_->dialog, [filters](GtkWidget* widget) {
            if (!GTK_IS_COMBO_BOX(widget))
                return false;
            GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
            return model != nullptr && gtk_tree_model_iter_n_children(model, nullptr) == filters;
        }))
        gtk_widget_grab_focus(list);
}

void SaveFileChooser::FocusName() {
    // The name field is the entry that is no search field.
    if (GtkWidget* entry = FindWidget(native_->dialog, [](GtkWidget* widget) {
            // A search entry is also a GtkEntry, so it has to be ruled out by name. The mapped
            // test passes over entries that are not on display.
            return GTK_IS_ENTRY(widget) && !GTK_IS_SEARCH_ENTRY(widget) &&
                   gtk_widget_get_mapped(widget);
        }))
        gtk_widget_grab_focus(entry);
}

void SaveFileChooser::FocusButton() {
    if (native_->button != nullptr)
        gtk_widget_grab_focus(native_->button);
}

}  // namespace Platform
