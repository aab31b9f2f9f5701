// The cached marks on a real display: checked check boxes and radio buttons drawn by the
// toolkit in every state they take, in a window using the cache and in one without it, are the
// same pixel for pixel; under another theme a window is left to the theme's own marks.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/print/cached_marks.h"
#include "app/shell/gui_test_support/gui_driver.h"

namespace {

using namespace std::chrono_literals;

struct State {
    const char* name;
    GtkStateFlags flags;
    bool enabled;
};

// The states a dialog's controls go through: under the pointer, pressed, focused, in a window
// that is not the active one, and disabled.
const State kStates[] = {
    {"normal", GTK_STATE_FLAG_NORMAL, true},
    {"hover", GTK_STATE_FLAG_PRELIGHT, true},
    {"pressed", static_cast<GtkStateFlags>(GTK_STATE_FLAG_PRELIGHT | GTK_STATE_FLAG_ACTIVE), true},
    {"focused", GTK_STATE_FLAG_FOCUSED, true},
    {"inactive window", GTK_STATE_FLAG_BACKDROP, true},
    {"hover in an inactive window",
     static_cast<GtkStateFlags>(GTK_STATE_FLAG_BACKDROP | GTK_STATE_FLAG_PRELIGHT), true},
    {"disabled", GTK_STATE_FLAG_NORMAL, false},
    {"disabled in an inactive window", GTK_STATE_FLAG_BACKDROP, false},
};

// A shown window with a checked check box and a chosen radio button in each state, its marks
// cached or the theme's own.
class MarkedControls {
public:
    explicit MarkedControls(bool cached) {
        // The theme's transitions between states would run for a while on the frame clock:
        // without animations a state shows at once.
        g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &animations_, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("Marks"), wxPoint(0, 0), wxSize(700, 300));
        if (cached)
            cached_ = CachedMarks::Use(*frame_);
        auto* grid = new wxFlexGridSizer(2, wxSize(4, 4));
        for (const State& state : kStates) {
            auto* box = new wxCheckBox(frame_, wxID_ANY, wxS("Tick"));
            box->SetValue(true);
            // Each radio button alone in its group, so that each is chosen.
            auto* radio = new wxRadioButton(frame_, wxID_ANY, wxS("Dot"), wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
            radio->SetValue(true);
            for (wxWindow* control : {static_cast<wxWindow*>(box), static_cast<wxWindow*>(radio)}) {
                control->Enable(state.enabled);
                grid->Add(control);
                controls_.push_back(control);
            }
        }
        frame_->SetSizer(grid);
        frame_->Show();
        GuiTest::PumpUntil([this] { return frame_->IsShownOnScreen(); }, 5s);
        for (size_t i = 0; i < controls_.size(); ++i)
            gtk_widget_set_state_flags(controls_[i]->GetHandle(), kStates[i / 2].flags, FALSE);
        GuiTest::Settle();
    }
    ~MarkedControls() {
        frame_->Destroy();
        GuiTest::Settle();
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", animations_, nullptr);
    }
    MarkedControls(const MarkedControls&) = delete;
    MarkedControls& operator=(const MarkedControls&) = delete;

    bool Cached() const { return cached_; }
    wxFrame& Frame() const { return *frame_; }
    size_t Count() const { return controls_.size(); }
    // Control `index` (check box, then radio button, of each state in turn) as the toolkit
    // draws it over grey, row by row, four bytes a pixel.
    std::vector<uint8_t> Picture(size_t index) const {
        GtkWidget* widget = controls_[index]->GetHandle();
        GtkAllocation area;
        gtk_widget_get_allocation(widget, &area);
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height);
        cairo_t* cairo = cairo_create(surface);
        cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
        cairo_paint(cairo);
        gtk_widget_draw(widget, cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(surface);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        std::vector<uint8_t> pixels(
            data, data + static_cast<size_t>(cairo_image_surface_get_stride(surface)) *
                             static_cast<size_t>(area.height));
        cairo_surface_destroy(surface);
        return pixels;
    }

private:
    wxFrame* frame_;
    std::vector<wxWindow*> controls_;
    bool cached_ = false;
    gboolean animations_ = TRUE;
};

TEST(CachedMarks, CheckedControlsInEveryStateLookAsTheThemeDrawsThem) {
    const MarkedControls own(false);
    const MarkedControls cached(true);
    // The tests' display runs the toolkit's built-in theme at a scale of one.
    ASSERT_TRUE(cached.Cached());
    // Drawn through the icon theme, which now finds the theme's pictures.
    for (const char* mark : {"check-symbolic", "bullet-symbolic"}) {
        GtkIconInfo* icon = gtk_icon_theme_lookup_icon(gtk_icon_theme_get_default(), mark, 14,
                                                       static_cast<GtkIconLookupFlags>(0));
        ASSERT_NE(icon, nullptr) << mark;
        EXPECT_EQ(std::string(gtk_icon_info_get_filename(icon)).rfind("/org/gtk/libgtk/theme/", 0),
                  0u);
        g_object_unref(icon);
    }
    ASSERT_EQ(own.Count(), cached.Count());
    for (size_t i = 0; i < own.Count(); ++i) {
        SCOPED_TRACE(std::string(i % 2 == 0 ? "check box, " : "radio button, ") +
                     kStates[i / 2].name);
        const std::vector<uint8_t> theirs = own.Picture(i);
        ASSERT_FALSE(theirs.empty());
        EXPECT_TRUE(theirs == cached.Picture(i));
    }
}

TEST(CachedMarks, PreparedTheIconThemeIsNotChangedAgainByTheFirstWindowWithMarks) {
    // A change of the icon theme has it read again at its next lookup.
    GtkIconTheme* icons = gtk_icon_theme_get_default();
    int changes = 0;
    const gulong watch = g_signal_connect(
        icons, "changed",
        G_CALLBACK(+[](GtkIconTheme*, gpointer count) { ++*static_cast<int*>(count); }), &changes);
    wxFrame* program = new wxFrame(nullptr, wxID_ANY, wxS("Program"));
    program->Show();
    ASSERT_TRUE(GuiTest::PumpUntil([program] { return program->IsShownOnScreen(); }, 5s));
    CachedMarks::Prepare(*program);
    GtkIconInfo* tick =
        gtk_icon_theme_lookup_icon(icons, "check-symbolic", 14, static_cast<GtkIconLookupFlags>(0));
    ASSERT_NE(tick, nullptr);
    g_object_unref(tick);
    GuiTest::Settle();
    const int prepared = changes;
    {
        const MarkedControls cached(true);
        EXPECT_TRUE(cached.Cached());
    }
    EXPECT_EQ(changes, prepared);
    g_signal_handler_disconnect(icons, watch);
    program->Destroy();
    GuiTest::Settle();
}

TEST(CachedMarks, AnotherThemeKeepsItsOwnMarks) {
    GtkSettings* settings = gtk_settings_get_default();
    ASSERT_NE(settings, nullptr);
    gchar* before = nullptr;
    g_object_get(settings, "gtk-theme-name", &before, nullptr);
    g_object_set(settings, "gtk-theme-name", "HighContrast", nullptr);
    GuiTest::Settle();
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("Marks"));
    EXPECT_FALSE(CachedMarks::Use(*frame));
    EXPECT_FALSE(gtk_style_context_has_class(gtk_widget_get_style_context(frame->GetHandle()),
                                             "cached-marks"));
    frame->Destroy();
    g_object_set(settings, "gtk-theme-name", before, nullptr);
    g_free(before);
    GuiTest::Settle();
}

}  // namespace
