// Makes the keypad's pictures at build time: an up and a pressed picture per key (PNG, named as
// the keypad loads them), the window icon 128, the picture 137 and the error sound 196 (WAVE).
// Usage: make_key_art FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Channels run from 0 to 1, as cairo takes them, not from 0 to 255.
struct Rgb {
    double r, g, b;
};

// The two names are file names without ".png". Sizes are in pixels, and a key that gives no size
// of its own gets 58 by 34.
struct Key {
    std::string up;
    std::string down;
    std::string caption;  // "\n" parts a two-line caption.
    Rgb colour;
    int width = 58;
    int height = 34;
};

// Leaves only a path, which the caller fills or strokes. The arcs run clockwise from the top right
// corner, and cairo joins the end of one to the start of the next with a straight line, which
// makes the sides. The new sub-path keeps a line from an earlier current point out of the shape.
void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws one state of a key from back to front: background, shadow, cap, outline, caption. Returns
// false when the PNG could not be written.
bool DrawKey(const Key& key, bool pressed, const std::filesystem::path& file) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.width, key.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.80, 0.80, 0.78);
    cairo_paint(cr);
    // A pressed key is the same drawing with cap and caption moved 1.5 pixels right and down over
    // the shadow, and with the cap's colour darkened to 82 %.
    double shift = pressed ? 1.5 : 0;
    double shade = pressed ? 0.82 : 1.0;
    // The key's shadow, then its cap with a light top edge.
    RoundedRectangle(cr, 2, 3, key.width - 4, key.height - 4, 4);
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_fill(cr);
    RoundedRectangle(cr, 2 + shift, 1 + shift, key.width - 5, key.height - 5, 4);
    cairo_pattern_t* cap = cairo_pattern_create_linear(0, 0, 0, key.height);
    // The top of the cap is 0.15 lighter than its bottom. The limit matters for bright colours: a
    // function key's red of 0.90 would otherwise reach 1.05.
    cairo_pattern_add_color_stop_rgb(cap, 0, std::min(1.0, key.colour.r * shade + 0.15),
                                     std::min(1.0, key.colour.g * shade + 0.15),
                                     std::min(1.0, key.colour.b * shade + 0.15));
    cairo_pattern_add_color_stop_rgb(cap, 1, key.colour.r * shade, key.colour.g * shade,
                                     key.colour.b * shade);
    cairo_set_source(cr, cap);
    // The path is kept because the stroke below outlines the same cap; a plain fill would clear it
    // and leave nothing to stroke.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(cap);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // The caption, one or two centred lines.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = key.caption.find('\n', start);
        // On the last line end is npos, and the oversized length makes substr take the rest of the
        // caption. "tax\nshift" gives "tax" from 0 and "shift" from 4; a caption without a line
        // break gives one line.
        lines.push_back(key.caption.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Longer captions get smaller type to fit the cap: 10 for two lines, 11 for a single line of
    // more than three characters such as "clerk", 14 for "PLU" or a digit.
    double size = lines.size() > 1 ? 10 : (key.caption.size() > 3 ? 11 : 14);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
    double lineHeight = size + 1;
    // This is the baseline of the first line, not its top edge, since cairo places text by its
    // baseline. For "qty\n/time" on an unpressed key, (34 - 11 * 2) / 2 + 10 - 1 gives 15, and the
    // second line follows at 26.
    double top = (key.height - lineHeight * lines.size()) / 2 + size - 1 + shift;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, lines[i].c_str(), &extents);
        cairo_move_to(cr, (key.width - extents.x_advance) / 2 + shift, top + i * lineHeight);
        cairo_show_text(cr, lines[i].c_str());
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// The window icon: a small till with its paper roll.
bool DrawIcon(const std::filesystem::path& file) {
    // A new ARGB surface starts out transparent, and no background is painted here, so the area
    // around the till stays see-through.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
    cairo_t* cr = cairo_create(surface);
    // The paper goes first: it reaches down to y 13, and the till's body, drawn from y 11, then
    // covers its lower end so that it seems to come out of the till.
    cairo_set_source_rgb(cr, 1, 1, 0.8);
    cairo_rectangle(cr, 10, 1, 12, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.2, 0.45, 0.3);
    RoundedRectangle(cr, 2, 11, 28, 19, 3);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.75, 0.9, 0.76);
    cairo_rectangle(cr, 6, 14, 20, 5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The last column ends at 6 + 3 * 5.3 + 3.5 = 25.4, just inside the display's right
            // edge at 26.
            cairo_rectangle(cr, 6 + column * 5.3, 21 + row * 4, 3.5, 2.5);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// Picture 137: the program's name beside the subtotal.
bool DrawName(const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 140, 36);
    cairo_t* cr = cairo_create(surface);
    // The same grey as behind the keys; in 8 bits it is 204, 204, 199, the background KeypadDialog
    // sets, so the pictures blend into the window.
    cairo_set_source_rgb(cr, 0.80, 0.80, 0.78);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgb(cr, 0.15, 0.35, 0.25);
    cairo_move_to(cr, 6, 26);
    cairo_show_text(cr, "TillDesk");
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

// Writes the low byte first whatever the machine's own byte order: 22050, or 0x5622, in 4 bytes
// becomes 22 56 00 00. At most 4 bytes may be asked for, as a shift by 32 is undefined.
void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The error sound: a short falling two-tone buzz, 16-bit mono PCM.
bool WriteSound(const std::filesystem::path& file) {
    const uint32_t rate = 22050;
    // 0.22 seconds, 4851 samples. The multiplication has to come first, because 22 / 100 is 0 in
    // integers.
    const uint32_t samples = rate * 22 / 100;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    // The size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus 9702
    // bytes of samples.
    PutLittleEndian(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM.
    PutLittleEndian(out, 1, 2);  // Mono.
    PutLittleEndian(out, rate, 4);
    // Bytes per second, then bytes per sample and bits per sample; the three must agree with the
    // 16-bit mono data written below.
    PutLittleEndian(out, rate * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out.write("data", 4);
    PutLittleEndian(out, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        double t = double(i) / rate;
        double frequency = i < samples / 2 ? 660 : 440;
        // Fades in over the first 5 ms and out over the last 10 ms, since a wave starting or
        // stopping at full height would click.
        double envelope = std::min(1.0, std::min(t * 200, (double(samples - i) / rate) * 100));
        // Taking only the sign of the sine gives a square wave, which buzzes; its peak is 0.35 *
        // 32767, about 11468.
        double value = 0.35 * envelope * (std::sin(2 * M_PI * frequency * t) > 0 ? 1 : -1);
        // The value passes through int16_t because converting a negative double straight to an
        // unsigned type is undefined. -11468 becomes 0xD334 and is written as 34 d3.
        PutLittleEndian(out, static_cast<uint16_t>(static_cast<int16_t>(value * 32767)), 2);
    }
    // A failed open or an earlier failed write leaves the stream in a failed state, so one test
    // here stands for them.
    return static_cast<bool>(out);
}

}  // namespace

// Exits with 0 when every file was written, 1 when one failed and 2 for wrong usage, so that a
// build step can tell.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_key_art FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const Rgb digit{0.86, 0.86, 0.84};
    const Rgb department{0.55, 0.68, 0.86};
    const Rgb function{0.90, 0.82, 0.62};
    const Rgb total{0.85, 0.35, 0.30};
    std::vector<Key> keys;
    for (int n = 0; n <= 9; ++n)
        keys.push_back(
            {std::to_string(n) + "F", std::to_string(n) + "D", std::to_string(n), digit});
    for (int n = 1; n <= 8; ++n)
        keys.push_back(
            {std::to_string(n) + "U2", std::to_string(n) + "D2", std::to_string(n), department});
    keys.push_back({"00U", "00D", "00", digit});
    keys.push_back({"TotalU", "TotalD", "Total", total, 100, 56});
    keys.push_back({"CU", "CD", "C", function});
    keys.push_back({"ClerkU", "ClerkD", "clerk", function});
    keys.push_back({"ChargeU", "ChargeD", "charge", function});
    keys.push_back({"CheckU", "CheckD", "check", function});
    keys.push_back({"RAU", "RAD", "RA", function});
    keys.push_back({"STU", "STD", "ST\n#INS", function});
    keys.push_back({"feedU", "feedD", "feed", function});
    keys.push_back({"voidU", "voidD", "void", function});
    keys.push_back({"taxU", "taxD", "tax\nshift", function});
    keys.push_back({"qtyU", "qtyD", "qty\n/time", function});
    keys.push_back({"poU", "poD", "PO", function});
    keys.push_back({"pluU", "pluD", "PLU", function});
    keys.push_back({"disU", "disD", "-%", function});
    keys.push_back({"refU", "refD", "ref/-", function});
    keys.push_back({"setU", "setD", "Setting", function});
    keys.push_back({"CLEARU", "CLEARD", "Clear", function});
    bool ok = true;
    for (const Key& key : keys) {
        // The drawing call stands before "&& ok" so that it runs even after a failure; the other
        // way round, the first failure would skip all later files.
        ok = DrawKey(key, false, folder / (key.up + ".png")) && ok;
        ok = DrawKey(key, true, folder / (key.down + ".png")) && ok;
    }
    ok = DrawIcon(folder / "128.png") && ok;
    ok = DrawName(folder / "137.png") && ok;
    ok = WriteSound(folder / "196.wav") && ok;
    return ok ? 0 : 1;
}
