// Draws the add-ins' pictures: "draw-pictures FOLDER" writes the menu pictures and the toolbar
// bitmaps with their masks as PNG files named by their numbers.

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace {

using Drawing = std::function<void(cairo_t*)>;

// A page with a folded corner and a red band across it.
void Page(cairo_t* cr) {
    cairo_set_line_width(cr, 1.0);
    cairo_move_to(cr, 3.5, 1.5);
    cairo_line_to(cr, 10.5, 1.5);
    cairo_line_to(cr, 13.5, 4.5);
    cairo_line_to(cr, 13.5, 14.5);
    cairo_line_to(cr, 3.5, 14.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_stroke(cr);
    cairo_rectangle(cr, 2, 7, 10, 4);
    cairo_set_source_rgb(cr, 0.78, 0.1, 0.1);
    cairo_fill(cr);
}

// The page with an envelope over its lower right corner.
void PageAndLetter(cairo_t* cr) {
    Page(cr);
    cairo_rectangle(cr, 7.5, 9.5, 8, 6);
    cairo_set_source_rgb(cr, 0.98, 0.9, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.35, 0.1);
    cairo_stroke(cr);
    cairo_move_to(cr, 7.5, 9.5);
    cairo_line_to(cr, 11.5, 12.5);
    cairo_line_to(cr, 15.5, 9.5);
    cairo_stroke(cr);
}

bool Write(const std::filesystem::path& file, int size, const Drawing& draw, bool mask) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 16.0, size / 16.0);
    if (mask) {
        // The mask: black where the picture is, white where it lets the background through.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_push_group(cr);
        draw(cr);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_mask(cr, shape);
        cairo_pattern_destroy(shape);
    } else {
        draw(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: draw-pictures FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool written = true;
    const auto picture = [&](int id, const Drawing& draw, bool mask = false) {
        written = Write(folder / (std::to_string(id) + ".png"), 16, draw, mask) && written;
    };
    // The menu pictures of every add-in: Convert, then Convert and Mail.
    for (const int id : {202, 209, 203, 309})
        picture(id, Page);
    for (const int id : {206, 208, 214, 308})
        picture(id, PageAndLetter);
    // The toolbar bitmaps and their masks.
    picture(230, Page);
    picture(231, Page, true);
    picture(232, PageAndLetter);
    picture(233, PageAndLetter, true);
    return written ? 0 : 1;
}
