/*
 * Answers both locations from the current page index, so a later SetPageIndex shows in them.
 */
#include "engine/edit/undo/rollable_action.h"

namespace Core {

ActionLocation RollableAction::GetStartLocation() const {
    return {pageIndex_, UndefinedPoint};
}

ActionLocation RollableAction::GetEndLocation() const {
    return {pageIndex_, UndefinedPoint};
}

}  // namespace Core
