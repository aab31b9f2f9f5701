/*
 * Stores the given view type as a per-user registry DWORD; a negative value wraps, -1 becoming
 * 4294967295.
 */
#include "app/shell/frame/document_view.h"

#include "app/shell/constants/shell_settings_names.h"
#include "common/registry/registry.h"

void SaveViewLayout(int32_t viewType) {
    Registry::WriteDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                         ShellConstants::kViewLayoutValue, static_cast<uint32_t>(viewType));
}
