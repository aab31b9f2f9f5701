/*
 * Counts a new layout and refreshes only when the viewport size changes; otherwise it just
 * invalidates.
 */
#include "app/document_controller/pane_views.h"

void PagesPreview::SetViewportSize(const SIZE& size) {
    if (size.cx != viewport_.cx || size.cy != viewport_.cy) {
        viewport_ = size;
        ++layouts_;
        Refresh();
        return;
    }
    Invalidate();
}
