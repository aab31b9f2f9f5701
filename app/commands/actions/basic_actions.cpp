/*
 * Ties the state of EmptyAction to the main frame's presence alone.
 */
#include "app/commands/actions/basic_actions.h"

#include "app/commands/actions/action_helpers.h"

void EmptyAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}
