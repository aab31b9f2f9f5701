/*
 * Supplies a bitmap for a command number, either from the desktop's icon theme or drawn with
 * Cairo. Load searches ThemedCommands and asks the art provider, and only for a number not listed
 * there searches DrawnCommands and calls Draw. Draw paints on a 32-unit grid through Pen and has
 * ToImage convert the pixels. Register runs Load over both lists in two sizes, files the results
 * in a CommandImages and reports the commands that lack a size.
 */
#include "app/shell/ui_images/command_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <cairo.h>
#include <wx/artprov.h>
#include <wx/image.h>

#include "app/shell/ui_images/command_images.h"

using Pictogram = CommandPictures::Pictogram;

// Load stops at the first entry with the number, so a second entry for the same command would have
// no effect. One icon may serve several commands, as "document-new" does for 57600 and 2452. The
// list is built on the first call and shared afterwards.
const std::vector<CommandPictures::Themed>& CommandPictures::ThemedCommands() {
    static const std::vector<Themed> commands = {
        {57600, "document-new"},
        {2452, "document-new"},
        {57601, "document-open"},
        {57602, "window-close"},
        {57603, "document-save"},
        {57604, "document-save-as"},
        {57607, "document-print"},
        {57612, "mail-send"},
        {57643, "edit-undo"},
        {57644, "edit-redo"},
        {57665, "system-log-out"},
        {57634, "edit-copy"},
        {57635, "edit-cut"},
        {57637, "edit-paste"},
        {2368, "edit-paste"},
        {57636, "edit-find"},
        {2677, "go-up"},
        {2678, "go-down"},
        {2308, "accessories-text-editor"},
        {2324, "zoom-in"},
        {2325, "zoom-out"},
        {2328, "zoom-original"},
        {2326, "zoom-fit-best"},
        {2407, "bookmark-new"},
        {2313, "go-previous"},
        {2312, "go-next"},
        {2314, "go-jump"},
        {2323, "view-fullscreen"},
        {2359, "object-rotate-left"},
        {2360, "object-rotate-right"},
        {2401, "object-rotate-right"},
        {2411, "camera-photo"},
        {2371, "applications-internet"},
        {2372, "applications-graphics"},
        {2331, "preferences-desktop-font"},
        {2339, "format-text-bold"},
        {2340, "format-text-italic"},
        {2380, "insert-image"},
        {2378, "insert-link"},
        {2377, "edit-delete"},
        {2576, "preferences-desktop-wallpaper"},
        {2601, "document-page-setup"},
        {2602, "document-page-setup"},
        {2400, "mail-attachment"},
        {2615, "accessories-calculator"},
        {2621, "document-revert"},
        {2365, "dialog-password"},
        {2410, "security-high"},
        {2430, "preferences-desktop-locale"},
        {2431, "preferences-desktop-locale"},
        {2434, "preferences-desktop-locale"},
        {2329, "emblem-default"},
        {2403, "document-properties"},
        {9907, "system-software-update"},
        {2363, "system-software-update"},
        {2409, "help-browser"},
        {2361, "help-contents"},
        {2390, "help-about"},
    };
    return commands;
}

// A number entered here and in ThemedCommands would not reach its pictogram, because Load returns
// from the themed list even when the icon is not found. Several commands may share a pictogram, as
// 2545 to 2548 do.
const std::vector<CommandPictures::Drawn>& CommandPictures::DrawnCommands() {
    static const std::vector<Drawn> commands = {
        {2306, Pictogram::Hand},
        {2307, Pictogram::TextCursor},
        {2679, Pictogram::TextCursor},
        {2569, Pictogram::FormFields},
        {2598, Pictogram::Thumbnails},
        {2316, Pictogram::SinglePage},
        {2317, Pictogram::Continuous},
        {2318, Pictogram::Facing},
        {2319, Pictogram::FacingContinuous},
        {2320, Pictogram::OpenBook},
        {2327, Pictogram::FitWidth},
        {2418, Pictogram::Compare},
        {2451, Pictogram::Template},
        {2367, Pictogram::ConvertFile},
        {2374, Pictogram::Combine},
        {2556, Pictogram::Batch},
        {2370, Pictogram::ToDocument},
        {2373, Pictogram::ToSheet},
        {2333, Pictogram::TextColour},
        {2336, Pictogram::Highlighter},
        {2332, Pictogram::TextSize},
        {2599, Pictogram::GrowFont},
        {2600, Pictogram::ShrinkFont},
        {2548, Pictogram::Resolution},
        {2545, Pictogram::Resolution},
        {2546, Pictogram::Resolution},
        {2547, Pictogram::Resolution},
        {2572, Pictogram::Clip},
        {2586, Pictogram::Crop},
        {2375, Pictogram::InsertPage},
        {2376, Pictogram::MovePage},
        {2604, Pictogram::Margins},
        {2605, Pictogram::Margins},
        {2612, Pictogram::PageNumber},
        {2577, Pictogram::HideNotes},
        {2300, Pictogram::Note},
        {2417, Pictogram::Stamp},
        {2388, Pictogram::Pen},
        {2382, Pictogram::Rectangle},
        {2383, Pictogram::Oval},
        {2566, Pictogram::TextField},
        {2560, Pictogram::CheckBox},
        {2561, Pictogram::RadioButton},
        {2562, Pictogram::ComboBox},
        {2563, Pictogram::ListBox},
        {2564, Pictogram::PushButton},
        {2614, Pictogram::TabOrder},
        {2619, Pictogram::ImportData},
        {2620, Pictogram::ExportData},
        {2366, Pictogram::Signature},
        {2575, Pictogram::Optimize},
        {9607, Pictogram::CustomTab},
        {2595, Pictogram::Bug},
    };
    return commands;
}

namespace {

// The pictograms are drawn on a 32 x 32 grid, scaled to the size asked.
struct Pen {
    // Borrowed: Draw owns the context and keeps it alive while the pictogram is painted.
    cairo_t* cr;

    // Takes 0xRRGGBB and scales each byte to the 0 to 1 that Cairo expects: the red byte 0x2F is
    // 47, so 47 / 255 or about 0.18.
    void Colour(uint32_t rgb, double alpha = 1.0) const {
        cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                              (rgb & 0xFF) / 255.0, alpha);
    }
    // The width is in grid units, because Cairo applies the current scale when it strokes: 2 units
    // are one pixel in a 16-pixel picture.
    void Width(double width) const { cairo_set_line_width(cr, width); }
    // The stroke paints the whole current path and then clears it, so a caller must finish a path
    // of its own before drawing a line.
    void Line(double x0, double y0, double x1, double y1, uint32_t rgb, double width = 2) const {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        Colour(rgb);
        Width(width);
        cairo_stroke(cr);
    }
    void Box(double x, double y, double w, double h, uint32_t fill, uint32_t outline,
             double width = 1.5) const {
        cairo_rectangle(cr, x, y, w, h);
        Colour(fill);
        // The path has to survive the fill for the outline to follow it. The outline is centred on
        // the edge: at width 1.5 it reaches 0.75 units outside the box.
        cairo_fill_preserve(cr);
        Colour(outline);
        Width(width);
        cairo_stroke(cr);
    }
    // Cairo has circles only, so a unit circle is stretched by rx and ry. The path must be empty
    // on entry, or the arc would be joined to the last point by a line.
    void Ellipse(double cx, double cy, double rx, double ry, uint32_t fill, uint32_t outline,
                 double width = 1.5) const {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path is not part of the saved state and stays. Restoring before the stroke brings
        // the line width back to grid units; otherwise the outline would be stretched along with
        // the circle.
        cairo_restore(cr);
        Colour(fill);
        cairo_fill_preserve(cr);
        Colour(outline);
        Width(width);
        cairo_stroke(cr);
    }
    // A sheet of paper with its top right corner folded.
    void Page(double x, double y, double w, double h, uint32_t fill = 0xFFFFFF) const {
        // The fold takes a quarter of the shorter side: a page of 22 by 27 gets 5.5.
        const double fold = std::min(w, h) / 4;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w - fold, y);
        cairo_line_to(cr, x + w, y + fold);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
        cairo_close_path(cr);
        Colour(fill);
        cairo_fill_preserve(cr);
        Colour(0x4A5563);
        Width(1.5);
        cairo_stroke(cr);
        // The stroke above has cleared the path, so the crease of the fold is a new one. Colour
        // and width are still set from the outline.
        cairo_move_to(cr, x + w - fold, y);
        cairo_line_to(cr, x + w - fold, y + fold);
        cairo_line_to(cr, x + w, y + fold);
        cairo_stroke(cr);
    }
    // Lines of text on a page.
    void TextLines(double x, double y, double w, int count, uint32_t rgb = 0x8A96A3) const {
        for (int i = 0; i < count; ++i) {
            // The lines are 4 units apart and the last has 60 percent of the width, like the end
            // of a paragraph: width 20 and count 4 give three lines of 20 and one of 12. With a
            // count of 1 the only line is the short one.
            Line(x, y + 4 * i, x + (i == count - 1 ? w * 0.6 : w), y + 4 * i, rgb, 1.5);
        }
    }
    void Arrow(double x0, double y0, double x1, double y1, uint32_t rgb) const {
        Line(x0, y0, x1, y1, rgb, 2.5);
        // atan2 also copes with vertical arrows, where the horizontal difference is 0.
        const double angle = std::atan2(y1 - y0, x1 - x0);
        // The head reaches 2 units past the end point, so callers must leave that room, and its
        // wings lie 6 units back at 0.6 radians to either side. For an arrow from (16, 16) to (27,
        // 16) the tip is at x 29 and the wings are near x 22, at y 12.6 and 19.4.
        cairo_move_to(cr, x1 + 2 * std::cos(angle), y1 + 2 * std::sin(angle));
        cairo_line_to(cr, x1 - 6 * std::cos(angle - 0.6), y1 - 6 * std::sin(angle - 0.6));
        cairo_line_to(cr, x1 - 6 * std::cos(angle + 0.6), y1 - 6 * std::sin(angle + 0.6));
        cairo_close_path(cr);
        Colour(rgb);
        cairo_fill(cr);
    }
    void Plus(double cx, double cy, uint32_t rgb) const {
        Line(cx - 5, cy, cx + 5, cy, rgb, 3);
        Line(cx, cy - 5, cx, cy + 5, rgb, 3);
    }
    void Minus(double cx, double cy, uint32_t rgb) const { Line(cx - 5, cy, cx + 5, cy, rgb, 3); }
};

// These colours are in the 0xRRGGBB form that Colour takes.
constexpr uint32_t kInk = 0x34404D;
constexpr uint32_t kBlue = 0x2F6DB5;
constexpr uint32_t kGreen = 0x2D8A5F;
constexpr uint32_t kRed = 0xC0392B;
constexpr uint32_t kYellow = 0xF2C230;
constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kField = 0xEEF3FA;

// Expects a context already scaled to 32 by 32 units. Within a case later shapes cover earlier
// ones, so the order of the calls is part of the picture. A value without a case draws nothing.
void DrawPictogram(const Pen& p, Pictogram pictogram) {
    cairo_t* cr = p.cr;
    // Cap and join hold for the whole pictogram. Round caps lengthen a line by half its width at
    // both ends: a line of width 3 reaches 1.5 units further.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (pictogram) {
        case Pictogram::Hand:
            // The palm and four raised fingers, the thumb aside.
            for (int i = 0; i < 4; ++i) {
                // The outer fingers start 3 units lower and are 3 shorter, so the four all end at
                // y 19, inside the palm that starts at 15.
                cairo_rectangle(cr, 9 + 4 * i, 5 + (i == 0 || i == 3 ? 3 : 0), 3.5,
                                14 - (i == 0 || i == 3 ? 3 : 0));
            }
            // The palm joins the same path as the fingers, so one fill and one stroke paint the
            // five rectangles. Its right edge, 9 + 15.5 = 24.5, meets that of the last finger, 21
            // + 3.5.
            cairo_rectangle(cr, 9, 15, 15.5, 11);
            p.Colour(0xF4D3B5);
            cairo_fill_preserve(cr);
            p.Colour(kInk);
            p.Width(1.2);
            cairo_stroke(cr);
            p.Line(9, 21, 4, 15, kInk, 3.5);
            break;
        case Pictogram::TextCursor:
            p.Line(16, 5, 16, 27, kInk, 2);
            p.Line(11, 5, 21, 5, kInk, 2);
            p.Line(11, 27, 21, 27, kInk, 2);
            p.Line(22, 12, 29, 12, kBlue, 2);
            p.Line(22, 17, 29, 17, kBlue, 2);
            break;
        case Pictogram::FormFields:
            p.Page(5, 3, 22, 27);
            p.Box(9, 11, 14, 5, kYellow, kInk, 1);
            p.Box(9, 20, 14, 5, kYellow, kInk, 1);
            break;
        case Pictogram::Thumbnails:
            p.Page(3, 4, 11, 14);
            p.Page(18, 4, 11, 14);
            // The lower pages are cut short, as if the list went on below the picture.
            p.Page(3, 21, 11, 8);
            p.Page(18, 21, 11, 8);
            break;
        case Pictogram::SinglePage:
            p.Page(8, 3, 16, 26);
            p.TextLines(11, 11, 10, 4);
            break;
        case Pictogram::Continuous:
            // The pages span 1 to 15 and 17 to 31, which leaves a gap of 2 units between them.
            p.Page(9, 1, 14, 14);
            p.Page(9, 17, 14, 14);
            break;
        case Pictogram::Facing:
            p.Page(3, 6, 12, 20);
            p.Page(17, 6, 12, 20);
            break;
        case Pictogram::FacingContinuous:
            p.Page(3, 1, 12, 14);
            p.Page(17, 1, 12, 14);
            p.Page(3, 17, 12, 14);
            p.Page(17, 17, 12, 14);
            break;
        case Pictogram::OpenBook:
            // Two pages, the right one's bottom corner curling up.
            p.Page(3, 6, 13, 20);
            p.Page(16, 6, 13, 20);
            p.Line(22, 26, 29, 19, kInk, 1);
            break;
        case Pictogram::FitWidth:
            p.Page(6, 3, 20, 26);
            // Both arrows start in the middle and their tips, at x 29 and 3, pass the page edges
            // at 26 and 6.
            p.Arrow(16, 16, 27, 16, kBlue);
            p.Arrow(16, 16, 5, 16, kBlue);
            break;
        case Pictogram::Compare:
            p.Page(2, 5, 14, 20);
            p.Page(16, 8, 14, 20);
            p.Line(19, 16, 27, 16, kRed, 2);
            p.Line(19, 21, 27, 21, kRed, 2);
            break;
        // The braces give the dash array its own scope; C++ does not let the later case labels
        // jump past its initialisation.
        case Pictogram::Template: {
            const double dash[] = {2.5, 2};
            cairo_set_dash(cr, dash, 2, 0);
            p.Page(7, 3, 18, 26, kField);
            // The dash pattern stays in the context until it is reset; without this the box and
            // the text lines would be dashed too.
            cairo_set_dash(cr, nullptr, 0, 0);
            p.Box(11, 9, 10, 6, kPaper, kBlue, 1);
            p.TextLines(11, 19, 10, 2);
            break;
        }
        case Pictogram::ConvertFile:
            p.Page(2, 4, 13, 18, kField);
            p.Page(17, 10, 13, 18);
            p.Arrow(9, 26, 18, 26, kRed);
            break;
        case Pictogram::Combine:
            p.Page(2, 2, 11, 14);
            p.Page(19, 2, 11, 14);
            p.Page(10, 17, 12, 14);
            // The arrows come after the pages, because their heads lie over the top of the lower
            // one.
            p.Arrow(8, 16, 13, 21, kRed);
            p.Arrow(24, 16, 19, 21, kRed);
            break;
        case Pictogram::Batch:
            // Painted from back to front: each following sheet is 3 units further left and 4 lower
            // and covers part of the one before.
            p.Page(10, 2, 16, 20);
            p.Page(7, 6, 16, 20);
            p.Page(4, 10, 16, 20);
            break;
        case Pictogram::ToDocument:
            p.Page(5, 3, 22, 27);
            p.Box(8, 6, 10, 4, kBlue, kBlue, 1);
            p.TextLines(8, 15, 15, 4, kBlue);
            break;
        case Pictogram::ToSheet:
            p.Page(5, 3, 22, 27);
            for (int i = 0; i < 4; ++i) {
                // The rows fall at y 10, 15, 20 and 25, so the column lines from 10 to 25 end
                // exactly on the outer rows.
                p.Line(8, 10 + 5 * i, 24, 10 + 5 * i, kGreen, 1.2);
            }
            p.Line(14, 10, 14, 25, kGreen, 1.2);
            p.Line(20, 10, 20, 25, kGreen, 1.2);
            break;
        case Pictogram::TextColour:
            p.TextLines(6, 6, 20, 4, kInk);
            p.Box(5, 23, 22, 5, kRed, kRed, 1);
            break;
        case Pictogram::Highlighter:
            // The marked stripe goes first, so that the text line and the marker lie on top of it.
            p.Box(4, 20, 24, 7, kYellow, kYellow, 1);
            p.Line(6, 24, 20, 24, kInk, 1.5);
            cairo_move_to(cr, 12, 18);
            cairo_line_to(cr, 24, 4);
            cairo_line_to(cr, 29, 9);
            cairo_line_to(cr, 17, 21);
            cairo_close_path(cr);
            p.Colour(kYellow);
            cairo_fill_preserve(cr);
            p.Colour(kInk);
            p.Width(1.5);
            cairo_stroke(cr);
            break;
        case Pictogram::TextSize:
            // The large and the small letter shape stand on the same base line, y 26, and are 18
            // and 10 units high.
            p.Line(4, 26, 4, 8, kInk, 3);
            p.Line(4, 8, 12, 8, kInk, 3);
            p.Line(18, 26, 18, 16, kInk, 2);
            p.Line(18, 16, 24, 16, kInk, 2);
            break;
        case Pictogram::GrowFont:
            p.TextLines(4, 12, 14, 4, kInk);
            // y grows downwards, so an arrow from 26 to 7 points up. The shrinking variant has the
            // same lines and swaps the arrow's ends.
            p.Arrow(25, 26, 25, 7, kGreen);
            break;
        case Pictogram::ShrinkFont:
            p.TextLines(4, 12, 14, 4, kInk);
            p.Arrow(25, 7, 25, 26, kRed);
            break;
        case Pictogram::Resolution:
            for (int row = 0; row < 4; ++row) {
                for (int column = 0; column < 4; ++column) {
                    // An even sum of row and column gives the dark squares, which makes a
                    // chequerboard. The 4 by 4 squares of 6 units cover 4 to 28 in both
                    // directions.
                    const bool dark = (row + column) % 2 == 0;
                    cairo_rectangle(cr, 4 + 6 * column, 4 + 6 * row, 6, 6);
                    p.Colour(dark ? kBlue : 0xA9C4E6);
                    cairo_fill(cr);
                }
            }
            // The frame follows the squares, which would otherwise cover the inner half of its
            // line.
            cairo_rectangle(cr, 4, 4, 24, 24);
            p.Colour(kInk);
            p.Width(1.2);
            cairo_stroke(cr);
            break;
        case Pictogram::Clip: {
            // The square's corners stay visible outside the ellipse: for (8, 8) the sum (8/12)² +
            // (8/9)² is about 1.23, more than 1.
            p.Box(8, 8, 16, 16, 0xA9C4E6, 0xA9C4E6, 1);
            const double dash[] = {3, 2};
            cairo_set_dash(cr, dash, 2, 0);
            p.Ellipse(16, 16, 12, 9, 0xA9C4E6, kInk, 1.5);
            cairo_set_dash(cr, nullptr, 0, 0);
            break;
        }
        case Pictogram::Crop:
            p.Box(10, 10, 12, 12, 0xA9C4E6, 0xA9C4E6, 1);
            // Two angles cross at (8, 8) and (24, 24) and enclose the coloured field, which keeps
            // 2 units of distance from them.
            p.Line(8, 2, 8, 24, kInk, 2.5);
            p.Line(8, 24, 30, 24, kInk, 2.5);
            p.Line(2, 8, 24, 8, kInk, 2.5);
            p.Line(24, 8, 24, 30, kInk, 2.5);
            break;
        case Pictogram::InsertPage:
            p.Page(4, 3, 18, 26);
            // The plus sign lies over the lower right corner of the page and therefore comes after
            // it.
            p.Plus(24, 23, kGreen);
            break;
        case Pictogram::MovePage:
            p.Page(3, 3, 16, 22);
            p.Arrow(12, 27, 28, 27, kBlue);
            p.Arrow(24, 8, 24, 22, kBlue);
            break;
        case Pictogram::Margins: {
            p.Page(5, 3, 22, 27);
            const double dash[] = {2, 2};
            cairo_set_dash(cr, dash, 2, 0);
            // The frame is stroked directly because Box would also fill it. It lies 4 units inside
            // the page at the left, right and bottom and 5 at the top.
            cairo_rectangle(cr, 9, 8, 14, 18);
            p.Colour(kBlue);
            p.Width(1.2);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
            break;
        }
        case Pictogram::PageNumber:
            p.Page(5, 3, 22, 27);
            p.TextLines(9, 9, 14, 3);
            p.Box(13, 22, 6, 5, kBlue, kBlue, 1);
            break;
        // Both note pictograms share the sheet, which lacks its lower right corner; two lines
        // along x 21 and y 21 complete the fold.
        case Pictogram::Note:
        case Pictogram::HideNotes:
            cairo_move_to(cr, 4, 4);
            cairo_line_to(cr, 28, 4);
            cairo_line_to(cr, 28, 21);
            cairo_line_to(cr, 21, 28);
            cairo_line_to(cr, 4, 28);
            cairo_close_path(cr);
            p.Colour(kYellow);
            cairo_fill_preserve(cr);
            p.Colour(kInk);
            p.Width(1.5);
            cairo_stroke(cr);
            p.Line(21, 28, 21, 21, kInk, 1.5);
            p.Line(21, 21, 28, 21, kInk, 1.5);
            p.TextLines(8, 10, 14, 3, kInk);
            // The strike-through comes last, so that it crosses the sheet and its text.
            if (pictogram == Pictogram::HideNotes) {
                p.Line(3, 29, 29, 3, kRed, 3);
            }
            break;
        case Pictogram::Stamp:
            // Handle, neck and the inked base.
            p.Ellipse(16, 7, 5, 4, kRed, kInk);
            // The neck starts at y 10, while the handle ends at 11, so the parts overlap and leave
            // no gap; the base joins at 18.
            p.Box(14, 10, 4, 8, kRed, kInk, 1.2);
            p.Box(5, 18, 22, 6, kRed, kInk, 1.5);
            p.Line(4, 28, 28, 28, kInk, 2);
            break;
        case Pictogram::Pen:
            cairo_move_to(cr, 5, 27);
            cairo_line_to(cr, 7, 20);
            cairo_line_to(cr, 22, 5);
            cairo_line_to(cr, 27, 10);
            cairo_line_to(cr, 12, 25);
            cairo_close_path(cr);
            p.Colour(kYellow);
            cairo_fill_preserve(cr);
            p.Colour(kInk);
            p.Width(1.5);
            cairo_stroke(cr);
            // This line sets the tip off from the shaft, and the next one does the same for the
            // far end.
            p.Line(7, 20, 12, 25, kInk, 1.5);
            p.Line(19, 8, 24, 13, kInk, 1.5);
            break;
        case Pictogram::Rectangle:
            p.Box(4, 7, 24, 18, 0xA9C4E6, kBlue, 2.5);
            break;
        case Pictogram::Oval:
            p.Ellipse(16, 16, 12, 9, 0xA9C4E6, kBlue, 2.5);
            break;
        case Pictogram::TextField:
            p.Box(3, 10, 26, 12, kPaper, kInk, 1.5);
            p.Line(8, 13, 8, 19, kInk, 1.5);
            break;
        case Pictogram::CheckBox:
            p.Box(6, 6, 20, 20, kPaper, kInk, 1.5);
            // Both strokes of the tick share the point (14, 21), where their round caps make a
            // smooth corner.
            p.Line(10, 16, 14, 21, kGreen, 3);
            p.Line(14, 21, 23, 10, kGreen, 3);
            break;
        case Pictogram::RadioButton:
            p.Ellipse(16, 16, 11, 11, kPaper, kInk, 1.5);
            p.Ellipse(16, 16, 5, 5, kInk, kInk, 1);
            break;
        case Pictogram::ComboBox:
            p.Box(3, 10, 26, 12, kPaper, kInk, 1.5);
            // The button covers the right 9 units of the field and shares its edge at x 29.
            p.Box(20, 10, 9, 12, kField, kInk, 1.5);
            cairo_move_to(cr, 22, 14);
            cairo_line_to(cr, 27, 14);
            cairo_line_to(cr, 24.5, 18);
            cairo_close_path(cr);
            p.Colour(kInk);
            cairo_fill(cr);
            break;
        case Pictogram::ListBox:
            p.Box(4, 4, 24, 24, kPaper, kInk, 1.5);
            // The selected row's bar has to come before the texts, since it covers y 11 to 16 and
            // the second text lies at 13.5.
            p.Box(6, 11, 20, 5, 0xA9C4E6, 0xA9C4E6, 1);
            // A count of 1 draws the short last line only: 60 percent of 16, or 9.6 units.
            p.TextLines(8, 8, 16, 1, kInk);
            p.TextLines(8, 13.5, 16, 1, kInk);
            p.TextLines(8, 19, 16, 2, kInk);
            break;
        case Pictogram::PushButton:
            p.Box(3, 9, 26, 14, 0xDCE3EB, kInk, 1.5);
            p.Line(9, 16, 23, 16, kInk, 2);
            break;
        case Pictogram::TabOrder:
            p.Box(3, 4, 14, 7, kPaper, kInk, 1.2);
            p.Box(3, 21, 14, 7, kPaper, kInk, 1.2);
            p.Arrow(23, 8, 23, 24, kBlue);
            break;
        case Pictogram::ImportData:
            p.Box(12, 6, 17, 22, kPaper, kInk, 1.5);
            // The arrow starts left of the box and its tip, at x 22, ends inside it. For the
            // export the box moves to the left and the tip leaves it at x 31, just within the
            // grid.
            p.Arrow(2, 17, 20, 17, kGreen);
            break;
        case Pictogram::ExportData:
            p.Box(3, 6, 17, 22, kPaper, kInk, 1.5);
            p.Arrow(12, 17, 29, 17, kBlue);
            break;
        case Pictogram::Signature:
            cairo_move_to(cr, 3, 22);
            // The two curves meet at (15, 18). The path stays open and is only stroked, so it
            // reads as handwriting.
            cairo_curve_to(cr, 8, 8, 11, 30, 15, 18);
            cairo_curve_to(cr, 18, 10, 20, 26, 25, 18);
            p.Colour(kBlue);
            p.Width(2);
            cairo_stroke(cr);
            p.Line(3, 27, 29, 27, kInk, 1.5);
            break;
        case Pictogram::Optimize:
            p.Page(8, 3, 16, 26);
            // The arrows press on the page from above and below; their tips stop at y 14 and 18, 4
            // units apart.
            p.Arrow(16, 2, 16, 12, kGreen);
            p.Arrow(16, 30, 16, 20, kGreen);
            break;
        case Pictogram::CustomTab:
            cairo_move_to(cr, 2, 28);
            cairo_line_to(cr, 6, 8);
            cairo_line_to(cr, 26, 8);
            cairo_line_to(cr, 30, 28);
            // The path is left open at the bottom: the fill closes it by itself, while the stroke
            // leaves the lower edge without a line.
            p.Colour(kField);
            cairo_fill_preserve(cr);
            p.Colour(kInk);
            p.Width(1.5);
            cairo_stroke(cr);
            p.Plus(16, 18, kGreen);
            break;
        case Pictogram::Bug:
            for (int i = 0; i < 3; ++i) {
                // The legs are full lines from x 6 to 26; the body, from 9 to 23, is painted over
                // their middle.
                p.Line(6, 12 + 6 * i, 26, 12 + 6 * i, kInk, 1.5);
            }
            p.Ellipse(16, 18, 7, 10, kRed, kInk, 1.5);
            p.Ellipse(16, 7, 4, 3, kInk, kInk, 1);
            p.Line(16, 10, 16, 27, kInk, 1.2);
            break;
    }
}

// A premultiplied Cairo image to a toolkit image with alpha.
wxImage ToImage(cairo_surface_t* surface) {
    // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
    // directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    wxImage image(width, height);
    // SetAlpha needs an alpha channel to write to, and a new wxImage has none.
    image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride in bytes, because Cairo may pad them beyond width times 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Cairo stores a pixel as one 32-bit number in the machine's byte order with alpha in
            // the top byte, so the shifts hold on any byte order.
            const uint32_t argb = row[x];
            const unsigned alpha = argb >> 24;
            auto channel = [alpha](unsigned value) {
                // Cairo's colours are already multiplied by alpha, while wxImage wants them plain:
                // a stored 64 at alpha 128 becomes 64 * 255 / 128 = 127. Alpha 0 is set apart to
                // avoid a division by zero.
                return static_cast<unsigned char>(alpha == 0 ? 0
                                                             : std::min(255u, value * 255 / alpha));
            };
            image.SetRGB(x, y, channel((argb >> 16) & 0xFF), channel((argb >> 8) & 0xFF),
                         channel(argb & 0xFF));
            image.SetAlpha(x, y, static_cast<unsigned char>(alpha));
        }
    }
    return image;
}

}  // namespace

wxBitmap CommandPictures::Draw(Pictogram pictogram, int size) {
    if (size <= 0) {
        return wxBitmap();
    }
    // A new ARGB32 surface is fully transparent, so nothing needs clearing. It is declared before
    // the context and is therefore released after it.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          &cairo_destroy);
    // The divisor must be a floating-point number: 16 / 32.0 gives 0.5, where whole numbers would
    // give 0.
    cairo_scale(cr.get(), size / 32.0, size / 32.0);
    DrawPictogram(Pen{cr.get()}, pictogram);
    return wxBitmap(ToImage(surface.get()));
}

wxBitmap CommandPictures::Load(uint32_t command, int size) {
    for (const Themed& themed : ThemedCommands()) {
        if (themed.command == command) {
            const wxBitmap icon = wxArtProvider::GetBitmap(wxString::FromAscii(themed.iconName),
                                                           wxART_TOOLBAR, wxSize(size, size));
            // The toolkit may answer a size of its own for a theme without that size.
            if (icon.IsOk() && (icon.GetWidth() != size || icon.GetHeight() != size)) {
                // The exact size matters because CommandImages files a bitmap under its own
                // measurements: an unscaled 24-pixel icon would not be found at 32 or 16.
                return wxBitmap(icon.ConvertToImage().Scale(size, size, wxIMAGE_QUALITY_HIGH));
            }
            // This may be an invalid bitmap when the icon is not found; the drawn list is not
            // tried then, and Register counts the size as lacking.
            return icon;
        }
    }
    for (const Drawn& drawn : DrawnCommands()) {
        if (drawn.command == command) {
            return Draw(drawn.pictogram, size);
        }
    }
    return wxBitmap();
}

// Fills the store for both lists and returns the commands without a full set, themed ones first
// and in list order. Pictures already stored for the same command and size are replaced.
std::vector<uint32_t> CommandPictures::Register(CommandImages& images) {
    std::vector<uint32_t> missing;
    auto add = [&](uint32_t command) {
        bool complete = true;
        for (const int size : {32, 16}) {
            const wxBitmap picture = Load(command, size);
            if (picture.IsOk()) {
                // A size that loads is kept even when the other one fails, so a command reported
                // as missing may still have one picture.
                images.Add(command, picture);
            } else {
                complete = false;
            }
        }
        // Tested after both sizes, so a command lacking both is reported once and not twice.
        if (!complete) {
            missing.push_back(command);
        }
    };
    for (const Themed& themed : ThemedCommands()) {
        add(themed.command);
    }
    for (const Drawn& drawn : DrawnCommands()) {
        add(drawn.command);
    }
    return missing;
}
