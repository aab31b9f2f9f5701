#pragma once

#include "engine/base/runtime/core_exception.h"

// The common start of IsEqual: no object equals null, every object equals itself, and an object
// of another kind throws CObjects_Exception code 15 naming the calling operation.
#define PDF_OBJECT_EQUAL_GUARD(other, kind, message)             \
    do {                                                         \
        if ((other) == nullptr) {                                \
            return false;                                        \
        }                                                        \
        if ((other) == this) {                                   \
            return true;                                         \
        }                                                        \
        if ((other)->GetType() != (kind)) {                      \
            CORE_THROW(::Core::CObjects_Exception, 15, message); \
        }                                                        \
    } while (false)
