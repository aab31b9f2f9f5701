/*
 * Makes the shared settings on first use and joins the global switch with the section's own.
 */
#include "engine/optimize_settings.h"

bool MetadataOptimizeSettings::IsEnabled() const {
    return OptimizeSettings::Instance().IsEnabled() && sectionEnabled;
}

OptimizeSettings& OptimizeSettings::Instance() {
    static OptimizeSettings instance;
    return instance;
}
