/*
 * Writes the page-layout kind as an unsigned DWORD for the current user; -1 would become
 * 0xFFFFFFFF.
 */
#include "app/shell/document_view.h"

#include "Common/registry/registry.h"
#include "app/shell_constants/shell_settings_names.h"

void SaveViewLayout(int32_t viewType) {
    Registry::WriteDWORD(HKEY_CURRENT_USER, ShellConstants::kViewLayoutKey,
                         ShellConstants::kViewLayoutValue, static_cast<uint32_t>(viewType));
}
