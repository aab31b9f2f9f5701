/*
 * Keeps the command enabled just while a main frame exists.
 */
#include "app/actions/basic_actions.h"

#include "app/actions/action_helpers.h"

void EmptyAction::Update(const ActionParams&) {
    SetEnabled(HasMainFrame());
}
