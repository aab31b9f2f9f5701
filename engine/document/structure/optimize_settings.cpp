/*
 * Holds the single settings object of optimised saving and the scope that turns its switches on
 * and off.
 */
#include "engine/document/structure/optimize_settings.h"

namespace Core {

OptimizeSettingsBase::~OptimizeSettingsBase() = default;

bool MetadataOptimizeSettings::IsEnabled() const noexcept {
    return OptimizeSettings::IsEnabled() && IsSectionEnabled();
}

OptimizeSettings& OptimizeSettings::Instance() {
    static OptimizeSettings settings;
    return settings;
}

OptimizedSaveScope::OptimizedSaveScope() {
    OptimizeSettings::SetEnabled(true);
    OptimizeSettings::GetImageSettings().SetSectionEnabled(true);
    OptimizeSettings::GetMetadataSettings().SetSectionEnabled(true);
}

// The switches are set to off, not put back to earlier values, so scopes must not nest or overlap.
OptimizedSaveScope::~OptimizedSaveScope() {
    OptimizeSettings::GetImageSettings().SetSectionEnabled(false);
    OptimizeSettings::GetMetadataSettings().SetSectionEnabled(false);
    OptimizeSettings::SetEnabled(false);
}

}  // namespace Core
