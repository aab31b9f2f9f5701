/*
 * Translates the type of a wxWidgets window scroll event into the matching ScrollBarCode, with
 * kScrollEnd for the rest.
 */
#include "platform/scroll_bar/scroll_bar_code.h"

namespace Platform {

ScrollBarCode ScrollBarCodeOf(const wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    // wxWidgets event types are variables and not compile-time constants, so they cannot be the
    // labels of a switch.
    if (type == wxEVT_SCROLLWIN_LINEUP) {
        return kScrollLineUp;
    }
    if (type == wxEVT_SCROLLWIN_LINEDOWN) {
        return kScrollLineDown;
    }
    if (type == wxEVT_SCROLLWIN_PAGEUP) {
        return kScrollPageUp;
    }
    if (type == wxEVT_SCROLLWIN_PAGEDOWN) {
        return kScrollPageDown;
    }
    if (type == wxEVT_SCROLLWIN_THUMBRELEASE) {
        return kScrollThumbPosition;
    }
    if (type == wxEVT_SCROLLWIN_THUMBTRACK) {
        return kScrollThumbTrack;
    }
    if (type == wxEVT_SCROLLWIN_TOP) {
        return kScrollTop;
    }
    if (type == wxEVT_SCROLLWIN_BOTTOM) {
        return kScrollBottom;
    }
    return kScrollEnd;
}

}  // namespace Platform
