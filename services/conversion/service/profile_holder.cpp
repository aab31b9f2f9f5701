/*
 * Admits the service's effective user and throws EPERM for another uid.
 */
#include "services/conversion/service/profile_holder.h"

#include <errno.h>
#include <unistd.h>

#include "common/errors/system_error.h"

ProfileHolder::ProfileHolder(uid_t token) : account_(token) {
    if (token != ::geteuid())
        throw Common::SystemError(u"ProfileHolder", 27, EPERM);
}
