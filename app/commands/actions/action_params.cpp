#include "app/commands/actions/action_params.h"

const ActionParams& EmptyParams() {
    static const ActionParams empty;
    return empty;
}
