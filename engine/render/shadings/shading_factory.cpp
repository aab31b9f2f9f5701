/*
 * Turns shading and pattern type numbers into new, still unloaded objects. The static functions
 * hold the two mappings, and the virtual ones forward to them, adding the factory's stored content
 * loader for patterns. A number outside the mappings gives a null pointer instead of an exception,
 * so callers have to test the result.
 */
#include "engine/render/shadings/shading_factory.h"

#include "engine/render/shadings/pattern_content_loader.h"
#include "engine/render/shadings/pattern_shading.h"
#include "engine/render/shadings/pattern_tiling.h"
#include "engine/render/shadings/shading_axial.h"
#include "engine/render/shadings/shading_coons_patch.h"
#include "engine/render/shadings/shading_function.h"
#include "engine/render/shadings/shading_gouraud.h"
#include "engine/render/shadings/shading_lattice_gouraud.h"
#include "engine/render/shadings/shading_patch.h"
#include "engine/render/shadings/shading_radial.h"

namespace Core {

ShadingResourceFactory::ShadingResourceFactory(std::shared_ptr<PatternContentLoader> contentLoader)
    : contentLoader_(std::move(contentLoader)) {}

ShadingResourceFactory::~ShadingResourceFactory() = default;

// Matches the constants one by one: a new shading class needs a case here besides its constant in
// Shading, or its type falls to the default and gives null.
std::shared_ptr<Shading> ShadingResourceFactory::CreateShading(int32_t shadingType) {
    switch (shadingType) {
        case Shading::kFunctionBased:
            return std::make_shared<ShadingFunction>();
        case Shading::kAxial:
            return std::make_shared<ShadingAxial>();
        case Shading::kRadial:
            return std::make_shared<ShadingRadial>();
        case Shading::kFreeFormGouraud:
            return std::make_shared<ShadingFreeGouraud>();
        case Shading::kLatticeFormGouraud:
            return std::make_shared<ShadingLatticeGouraud>();
        case Shading::kCoonsPatch:
            return std::make_shared<ShadingCoonsPatch>();
        case Shading::kTensorPatch:
            return std::make_shared<ShadingTensorPatch>();
        default:
            return nullptr;
    }
}

// The loader is handed on for tiling patterns alone; for a shading pattern it is dropped unused,
// so null does no harm there.
std::shared_ptr<Pattern> ShadingResourceFactory::CreatePattern(
    int32_t patternType, std::shared_ptr<PatternContentLoader> contentLoader) {
    if (patternType == Pattern::kTiling)
        return std::make_shared<PatternTiling>(std::move(contentLoader));
    if (patternType == Pattern::kShading)
        return std::make_shared<PatternShading>();
    return nullptr;
}

std::shared_ptr<Shading> ShadingResourceFactory::MakeShading(int32_t shadingType) {
    return CreateShading(shadingType);
}

// The stored pointer is copied into the call, so a later SetContentLoader affects patterns made
// after it, not the argument passed here.
std::shared_ptr<Pattern> ShadingResourceFactory::MakePattern(int32_t patternType) {
    return CreatePattern(patternType, contentLoader_);
}

}  // namespace Core
