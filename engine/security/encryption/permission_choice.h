#pragma once

#include <cstdint>

namespace Core {

// The permissions of a document as the security settings offer them: what printing and which
// changes are allowed, copying and screen-reader access, and whether they are restricted at all.
struct PermissionChoice {
    // 0 none, 1 low resolution, 2 high resolution.
    int32_t printing = 2;
    // 0 none, 1 page assembly, 2 form filling and signing, 3 comments and forms, 4 any except
    // extracting pages.
    int32_t changes = 4;
    bool copying = true;
    bool screenReader = true;
    // False: every permission, whatever the rest says.
    bool restricted = true;

    // The P value of the encryption dictionary. Each allowed permission's bits are ORed into the
    // value for no printing (0x40, 0x80 and every bit from 0x1000 up), so permissions that share
    // a bit (copying and screen readers share 0x200) never carry into another bit.
    int32_t ToPermissions() const;
    // The choice that shows P: the printing and changes lists' entries, and the two boxes ticked
    // where P allows them (a box P does not allow keeps the state given in `base`).
    static PermissionChoice FromPermissions(int32_t permissions, PermissionChoice base);
};

}  // namespace Core
