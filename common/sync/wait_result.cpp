/*
 * Sorts a wait's code into kind and index by range: 3 is signalled at 3, 130 abandoned at 2, and
 * 100 keeps the defaults.
 */
#include "common/sync/wait_result.h"

WaitResult::WaitResult(uint32_t code) {
    if (code == 0xFFFFFFFFu) {
        kind = kFailed;
    } else if (code == 0x102u) {
        kind = kTimedOut;
    } else if (code <= 64u) {
        kind = kSignalled;
        index = static_cast<int32_t>(code);
    } else if (code >= 128u && code <= 192u) {
        kind = kAbandoned;
        index = static_cast<int32_t>(code - 128u);
    }
}
