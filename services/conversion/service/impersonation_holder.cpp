/*
 * Compares the token with the process's effective uid and switches no identity, so leaving the
 * scope has nothing to undo.
 */
#include "services/conversion/service/impersonation_holder.h"

#include <errno.h>
#include <unistd.h>

#include "common/errors/system_error.h"

ImpersonationHolder::ImpersonationHolder(uid_t token) {
    if (token != ::geteuid())
        throw Common::SystemError(u"ImpersonationHolder", 19, EPERM);
}
