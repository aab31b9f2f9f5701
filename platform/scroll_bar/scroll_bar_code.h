#pragma once

#include <wx/event.h>

namespace Platform {

// The codes a scroll bar reports with each move, in the order the views' handlers number them.
enum ScrollBarCode : int {
    kScrollLineUp = 0,
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8
};

// The code of a toolkit scroll event; an event of no other kind ends the scroll.
ScrollBarCode ScrollBarCodeOf(const wxScrollWinEvent& event);

}  // namespace Platform
