/*
 * Accepts only the process's own effective user id; any other throws EPERM.
 */
#include "JobSpooler/service/profile_holder.h"

#include <errno.h>
#include <unistd.h>

#include "Common/errors/system_error.h"

ProfileHolder::ProfileHolder(uid_t token) : account_(token) {
    if (token != ::geteuid())
        throw Common::SystemError(u"ProfileHolder", 27, EPERM);
}
