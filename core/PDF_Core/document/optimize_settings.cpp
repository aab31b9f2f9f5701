/*
 * Holds the one shared settings object, built on first use, and makes the metadata switch depend
 * on two conditions.
 */
#include "document/optimize_settings.h"

namespace Core {

OptimizeSettingsBase::~OptimizeSettingsBase() = default;

bool MetadataOptimizeSettings::IsEnabled() const noexcept {
    return OptimizeSettings::IsEnabled() && IsSectionEnabled();
}

OptimizeSettings& OptimizeSettings::Instance() {
    static OptimizeSettings settings;
    return settings;
}

}  // namespace Core
