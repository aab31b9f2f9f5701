// Draws the editions' program icons at build time, one 32 x 32 PNG per edition: the archiver's
// box, the backup's disk with its round arrow, the mail's envelope and the calculator.
// Usage: make_edition_icons FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kSize = 32;

// A box with its lid and a zip down the middle.
void DrawArchiver(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.72, 0.52, 0.30);
    cairo_rectangle(cr, 3, 9, 26, 20);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.37, 0.18);
    cairo_rectangle(cr, 1, 4, 30, 7);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_rectangle(cr, 14, 4, 4, 25);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    for (int tooth = 0; tooth < 6; ++tooth) {
        cairo_rectangle(cr, tooth % 2 == 0 ? 14 : 16, 6 + tooth * 4, 2, 2);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, 13, 26, 6, 3);
    cairo_fill(cr);
}

// A disk with a round arrow over it.
void DrawBackup(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.45, 0.48, 0.52);
    cairo_rectangle(cr, 2, 18, 28, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.85, 0.35);
    cairo_arc(cr, 25, 24, 1.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.12, 0.45, 0.75);
    cairo_set_line_width(cr, 3);
    cairo_arc(cr, 16, 11, 7, M_PI * 0.15, M_PI * 1.75);
    cairo_stroke(cr);
    cairo_move_to(cr, 24, 2);
    cairo_line_to(cr, 26, 10);
    cairo_line_to(cr, 18, 9);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// An envelope with its flap.
void DrawMail(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.97, 0.97, 0.94);
    cairo_rectangle(cr, 2, 7, 28, 19);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.3, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 2.5, 7.5);
    cairo_line_to(cr, 16, 18);
    cairo_line_to(cr, 29.5, 7.5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.8, 0.15, 0.15);
    cairo_rectangle(cr, 23, 19, 5, 5);
    cairo_fill(cr);
}

// A pocket calculator: its display and keys.
void DrawCalculator(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.22, 0.24, 0.28);
    cairo_rectangle(cr, 5, 1, 22, 30);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.7, 0.85, 0.7);
    cairo_rectangle(cr, 8, 4, 16, 6);
    cairo_fill(cr);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            bool last = row == 3 && column == 2;
            cairo_set_source_rgb(cr, last ? 0.9 : 0.85, last ? 0.45 : 0.85, last ? 0.2 : 0.85);
            cairo_rectangle(cr, 8 + column * 6, 13 + row * 4.5, 4, 3);
            cairo_fill(cr);
        }
    }
}

bool Write(const std::filesystem::path& file, const std::function<void(cairo_t*)>& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "make_edition_icons: cannot write %s\n", file.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_edition_icons FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    bool ok = Write(folder / "archiver.png", DrawArchiver);
    ok = Write(folder / "backup.png", DrawBackup) && ok;
    ok = Write(folder / "mail.png", DrawMail) && ok;
    ok = Write(folder / "calculator.png", DrawCalculator) && ok;
    return ok ? 0 : 1;
}
