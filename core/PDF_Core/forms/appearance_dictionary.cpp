/*
 * Turns an annotation's /AP value into three maps of paintable elements and builds a new /AP value
 * from them. Load resolves each entry, wraps its form XObject in a RasterImage and files it by
 * kind and state. ToDictionary goes the other way and saves the form behind each element. In both
 * directions the empty state name stands for a kind with a single stream, so a lone stream is
 * written as a lone stream again.
 */
#include "forms/appearance_dictionary.h"

#include "elements/graphics_parameters.h"
#include "elements/raster_image.h"
#include "elements/x_object_form.h"
#include "objects/pdf_objects.h"
#include "resources/repository.h"

namespace Core {

namespace {

// Indexed by Kind, as maps_ is: kNormal (0) is N, kRollover (1) is R and kDown (2) is D, so the
// order has to follow the enum.
constexpr const char* kKeys[] = {"N", "R", "D"};

// The element painting the stream as a form; empty when the value is no form stream.
std::shared_ptr<RasterImage> FormElement(const PDFObject* value, Repository& repository) {
    if (value == nullptr)
        return nullptr;
    PDFObjectResolver& file = repository.GetFile();
    const PDFObjectStream* stream = value->AsStream(file);
    if (stream == nullptr)
        return nullptr;
    // A reference goes through the repository's cache; a stream written in place is read anew.
    std::unique_ptr<PDFObject> copy = value->Clone();
    std::shared_ptr<XObject> form = repository.GetXObject(copy.get());
    // An image XObject is a stream as well, so the subtype decides whether the stream counts as an
    // appearance.
    if (form == nullptr || form->GetSubtype() != XObject::kForm)
        return nullptr;
    return std::make_shared<RasterImage>(std::string(), std::move(form), GraphicsParameters());
}

// What stands for the element's form in an AP dictionary; null when it has none.
std::unique_ptr<PDFObject> SavedForm(const RasterImage& element, Repository& repository) {
    const std::shared_ptr<XObject>& form = element.GetXObject();
    if (form == nullptr)
        return nullptr;
    return form->Save(&repository);
}

}  // namespace

void AppearanceDictionary::Load(const PDFObject* value, Repository& repository) {
    // Cleared before any check, so a missing or unusable value leaves nothing behind from an
    // earlier load.
    Clear();
    if (value == nullptr)
        return;
    PDFObjectResolver& file = repository.GetFile();
    const PDFObjectDictionary* dictionary = value->AsDictionary(file);
    if (dictionary == nullptr)
        return;
    for (int kind = 0; kind < 3; ++kind) {
        const PDFObject* entry = dictionary->GetObject(kKeys[kind]);
        if (entry == nullptr)
            continue;
        // The stream case ends here even when no element came of it; such an entry is not tried
        // again as a dictionary of states.
        if (entry->AsStream(file) != nullptr) {
            if (std::shared_ptr<RasterImage> element = FormElement(entry, repository))
                maps_[kind][std::string()] = std::move(element);
            continue;
        }
        const PDFObjectDictionary* states = entry->AsDictionary(file);
        if (states == nullptr)
            continue;
        for (const auto& [state, stateValue] : states->GetEntries()) {
            if (std::shared_ptr<RasterImage> element = FormElement(stateValue.get(), repository))
                maps_[kind][state] = std::move(element);
        }
    }
}

std::unique_ptr<PDFObjectDictionary> AppearanceDictionary::ToDictionary(
    Repository& repository) const {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    for (int kind = 0; kind < 3; ++kind) {
        const StateMap& map = maps_[kind];
        if (map.empty())
            continue;
        // The map {"": f} is written as /N f, while {"Off": a, "Yes": b} becomes /N with a
        // dictionary of the two states.
        if (map.size() == 1 && map.begin()->first.empty()) {
            if (std::unique_ptr<PDFObject> form = SavedForm(*map.begin()->second, repository))
                dictionary->SetObject(kKeys[kind], std::move(form));
            continue;
        }
        auto states = std::make_unique<PDFObjectDictionary>();
        for (const auto& [state, element] : map) {
            if (std::unique_ptr<PDFObject> form = SavedForm(*element, repository))
                states->SetObject(state, std::move(form));
        }
        dictionary->SetObject(kKeys[kind], std::move(states));
    }
    return dictionary;
}

std::shared_ptr<RasterImage> AppearanceDictionary::Get(Kind kind, const std::string& state) const {
    const StateMap& map = maps_[kind];
    const auto found = map.find(state);
    return found != map.end() ? found->second : nullptr;
}

// Replaces the element of that state if there is one. A named state added beside the empty one
// makes ToDictionary write a dictionary of states, because a lone stream needs exactly one entry.
void AppearanceDictionary::SetNormalAppearance(const std::string& state,
                                               std::shared_ptr<RasterImage> element) {
    maps_[kNormal][state] = std::move(element);
}

void AppearanceDictionary::SetRolloverAppearance(const std::string& state,
                                                 std::shared_ptr<RasterImage> element) {
    maps_[kRollover][state] = std::move(element);
}

void AppearanceDictionary::SetDownAppearance(const std::string& state,
                                             std::shared_ptr<RasterImage> element) {
    maps_[kDown][state] = std::move(element);
}

void AppearanceDictionary::Clear() {
    for (StateMap& map : maps_)
        map.clear();
}

bool AppearanceDictionary::IsEmpty() const {
    return maps_[0].empty() && maps_[1].empty() && maps_[2].empty();
}

// The set merges states that occur in several maps: N with Off and Yes and D with Yes give Off and
// Yes. A lone appearance contributes the empty name.
std::set<std::string> AppearanceDictionary::GetStateNames() const {
    std::set<std::string> names;
    for (const StateMap& map : maps_) {
        for (const auto& [state, element] : map)
            names.insert(state);
    }
    return names;
}

}  // namespace Core
