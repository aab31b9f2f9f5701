#pragma once

#include <memory>

#include "engine/page/resources/resource_factory.h"

namespace Core {

class PatternContentLoader;

// Makes the shading and pattern classes for the document's repositories. The tiling patterns
// it makes take their cell content through the content loader.
class ShadingResourceFactory : public ResourceFactory {
public:
    explicit ShadingResourceFactory(std::shared_ptr<PatternContentLoader> contentLoader = nullptr);
    ~ShadingResourceFactory() override;

    // The class of the "ShadingType" 1 to 7; none for any other.
    static std::shared_ptr<Shading> CreateShading(int32_t shadingType);
    // The class of the "PatternType" 1 or 2; none for any other.
    static std::shared_ptr<Pattern> CreatePattern(
        int32_t patternType, std::shared_ptr<PatternContentLoader> contentLoader);

    std::shared_ptr<Shading> MakeShading(int32_t shadingType) override;
    std::shared_ptr<Pattern> MakePattern(int32_t patternType) override;

    void SetContentLoader(std::shared_ptr<PatternContentLoader> contentLoader) {
        contentLoader_ = std::move(contentLoader);
    }

private:
    std::shared_ptr<PatternContentLoader> contentLoader_;
};

}  // namespace Core
