/*
 * Supplies the overridable default reaction to a double click.
 */
#include "app/panes/tree_view/tree_view_controller.h"

void TreeViewController::OnItemDoubleClick(const TreeHitInfo& hit) {
    // HasChildren is asked last, never with a null node.
    if (hit.node != nullptr && (hit.flags & (TreeHitInfo::kImage | TreeHitInfo::kLabel)) != 0 &&
        HasChildren(hit.node)) {
        ToggleExpand(hit.node);
    }
}
