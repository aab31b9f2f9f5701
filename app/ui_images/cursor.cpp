/*
 * Keeps one set of cursors for the process, stock ones and two hands drawn from character grids,
 * and switches between them by index. The set is built on the first Instance() call, so the
 * toolkit must be running by then.
 */
#include "app/ui_images/cursor.h"

#include <wx/image.h>
#include <wx/utils.h>

namespace {

// A pointing hand, 16 x 16; "#" outline, "." fill. The pressed form bends the finger down.
constexpr const char* kLinkHand[16] = {
    "     ##         ", "    #..#        ", "    #..#        ", "    #..#        ",
    "    #..###      ", "    #..#..###   ", "    #..#..#..## ", " ## #..#..#..#.#",
    "#..##........#.#", "#...#..........#", " #.............#", "  #............#",
    "  #...........# ", "   #..........# ", "    #........#  ", "    ##########  "};
constexpr const char* kPressedHand[16] = {
    "                ", "                ", "                ", "     ##         ",
    "    #..###      ", "    #..#..###   ", "    #..#..#..## ", " ## #..#..#..#.#",
    "#..##........#.#", "#...#..........#", " #.............#", "  #............#",
    "  #...........# ", "   #..........# ", "    #........#  ", "    ##########  "};

// Each character is one pixel: "#" opaque black, "." opaque white, a space transparent. The hot
// spot counts from the top left.
wxCursor MakeCursor(const char* const (&rows)[16], int hotX, int hotY) {
    wxImage image(16, 16);
    image.InitAlpha();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            char c = rows[y][x];
            unsigned char v = c == '#' ? 0 : 255;
            image.SetRGB(x, y, v, v, v);
            image.SetAlpha(x, y, c == ' ' ? 0 : 255);
        }
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

}  // namespace

Cursor& Cursor::Instance() {
    static Cursor cursors;
    return cursors;
}

Cursor::Cursor() {
    cursors_[0] = wxCursor(wxCURSOR_ARROW);
    cursors_[1] = wxCursor(wxCURSOR_SIZING);
    cursors_[2] = wxCursor(wxCURSOR_IBEAM);
    cursors_[3] = wxCursor(wxCURSOR_CROSS);
    cursors_[4] = wxCursor(wxCURSOR_HAND);
    // The hot spot sits on the fingertip, which starts at row 3 here and at row 0 in the unpressed
    // hand.
    cursors_[kLinkPressed] = MakeCursor(kPressedHand, 5, 3);
    cursors_[kLink] = MakeCursor(kLinkHand, 5, 0);
}

const wxCursor& Cursor::Get(int index) const {
    // Slots 5 and 8 to 10 are never filled, so IsOk() sends them to the arrow.
    if (index >= 0 && index < static_cast<int>(cursors_.size()) && cursors_[index].IsOk()) {
        return cursors_[index];
    }
    return cursors_[kArrow];
}

void Cursor::Set(int index) {
    // While locked, even the remembered index stays as it was.
    if (locked_) {
        return;
    }
    current_ = index;
    // Indexes 11 to 19 are remembered, but the cursor on screen stays.
    if (index >= 0 && index <= 10) {
        wxSetCursor(Get(index));
    }
}
