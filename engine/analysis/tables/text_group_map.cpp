#include "engine/analysis/tables/text_group_map.h"

#include <cmath>

#include "engine/analysis/tables/accent_combining.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"

namespace Core {

namespace {

bool IsFinite(const Math::Rectangle& box) {
    return std::isfinite(box.left) && std::isfinite(box.right) && std::isfinite(box.top) &&
           std::isfinite(box.bottom);
}

// A run that grouping can measure: it has glyphs, and its box, origin and orientation are
// finite numbers.
bool IsGroupable(const CPhrase& run, TextGroupKey& key) {
    if (run.GetChars().empty())
        return false;
    key = MakeTextGroupKey(run);
    if (!std::isfinite(key.angle) || !std::isfinite(key.skew))
        return false;
    const Math::Point origin = run.GetOrigin();
    return IsFinite(run.GetBounds()) && IsFinite(run.GetBoundingBox()) && std::isfinite(origin.x) &&
           std::isfinite(origin.y);
}

}  // namespace

float RoundToTenth(float value) {
    constexpr float kTenth = 0.1f;
    const float scaled = value / kTenth;
    const float rounded = scaled >= 0.0f ? std::floor(scaled + 0.5f) : std::ceil(scaled - 0.5f);
    return rounded * kTenth;
}

TextGroupKey MakeTextGroupKey(const CPhrase& run) {
    TextGroupKey key;
    key.angle = RoundToTenth(run.GetAngle());
    key.skew = RoundToTenth(run.GetSkew());
    key.mirrored = run.IsFlipped();
    return key;
}

bool StoreLeftLess(const std::shared_ptr<PhrasesStoreWrapper>& a,
                   const std::shared_ptr<PhrasesStoreWrapper>& b) {
    return a->GetBounds().left < b->GetBounds().left;
}

bool StoreLess(const std::shared_ptr<PhrasesStoreWrapper>& a,
               const std::shared_ptr<PhrasesStoreWrapper>& b) {
    const float topA = a->GetBounds().top;
    const float topB = b->GetBounds().top;
    if (topA != topB)
        return topA > topB;
    return StoreLeftLess(a, b);
}

void GroupTextObject(ElementsExtractor& extractor, TextObject& text, TextGroupMap& group,
                     int32_t id) {
    CombineAccents(text);
    SilenceClosedSpaces(text);
    SilenceOverprintedCopies(text);
    auto store = std::make_shared<PhrasesStoreWrapper>(id);
    TextGroupKey previous;
    const auto file = [&]() {
        group[previous].push_back(store);
        extractor.Add(store);
        store = std::make_shared<PhrasesStoreWrapper>(id);
    };
    // The run list may grow while it is read: the count is taken again each round.
    for (size_t i = 0; i < text.GetRuns().size(); ++i) {
        CPhrase* run = text.GetRuns()[i].get();
        TextGroupKey key;
        if (!IsGroupable(*run, key))
            continue;
        if (store->IsEmpty() || (key == previous && store->CanAppend(*run))) {
            store->Append(run);
            if (store->EndsWithWideSpace())
                file();
        } else {
            file();
            store->Append(run);
        }
        previous = key;
    }
    if (!store->IsEmpty())
        file();
}

bool AnyStoreInWindow(const TextStorePool& pool, const Math::Rectangle& window) {
    for (const std::shared_ptr<PhrasesStoreWrapper>& store : pool) {
        const Math::Rectangle& bounds = store->GetBounds();
        if (bounds.top < window.bottom)
            return false;
        if (bounds.Intersects(window))
            return true;
    }
    return false;
}

}  // namespace Core
