#include "engine/forms/appearance_dictionary.h"

#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/x_object.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

namespace {

constexpr const char* kKeys[] = {"N", "R", "D"};

// The element drawing the stream's XObject, named as given; empty when the value is no
// stream. A stream the repository cannot load gives an element without an XObject.
std::shared_ptr<RasterImage> StreamElement(const std::string& name, const PDFObject& value,
                                           Repository& repository) {
    if (value.AsStream(repository.GetFile()) == nullptr)
        return nullptr;
    // A reference goes through the repository's cache; the repository takes a mutable object.
    std::unique_ptr<PDFObject> copy = value.Clone();
    std::shared_ptr<XObject> object = repository.GetXObject(copy.get());
    return std::make_shared<RasterImage>(name, std::move(object), GraphicsParameters());
}

void LoadStates(const PDFObject& value, AppearanceDictionary::StateMap& map,
                Repository& repository) {
    PDFObjectResolver& file = repository.GetFile();
    const PDFObject* resolved = value.Resolve(file);
    if (resolved == nullptr)
        return;
    if (PDFObjectStream::ClassOf(*resolved)) {
        if (std::shared_ptr<RasterImage> element = StreamElement({}, value, repository))
            map[std::string()] = std::move(element);
        return;
    }
    if (!PDFObjectDictionary::ClassOf(*resolved))
        return;
    for (const auto& [state, stateValue] :
         static_cast<const PDFObjectDictionary*>(resolved)->GetEntries()) {
        // Streams are indirect objects: a state given in place (a number, a dictionary) is no
        // appearance.
        if (stateValue == nullptr || !PDFObjectReference::ClassOf(*stateValue))
            continue;
        if (std::shared_ptr<RasterImage> element = StreamElement(state, *stateValue, repository))
            map[state] = std::move(element);
    }
}

// What stands for the element's XObject in an /AP dictionary, the written object recorded in
// the repository; null when the element has no XObject.
std::unique_ptr<PDFObject> SavedXObject(const RasterImage& element, Repository& repository) {
    const std::shared_ptr<XObject>& object = element.GetXObject();
    if (object == nullptr)
        return nullptr;
    std::unique_ptr<PDFObject> saved = object->Save(&repository);
    if (saved != nullptr && PDFObjectReference::ClassOf(*saved))
        repository.Register(object,
                            static_cast<PDFObjectReference*>(saved.get())->GetObjectNumber());
    return saved;
}

}  // namespace

bool AppearanceDictionary::Load(const PDFObject* value, Repository& repository) {
    if (value == nullptr)
        return false;
    const PDFObjectDictionary* dictionary = value->AsDictionary(repository.GetFile());
    if (dictionary == nullptr)
        return false;
    for (int kind = 0; kind < 3; ++kind) {
        if (const PDFObject* entry = dictionary->GetObject(kKeys[kind]))
            LoadStates(*entry, maps_[kind], repository);
    }
    return true;
}

std::unique_ptr<PDFObjectDictionary> AppearanceDictionary::Save(Repository& repository) const {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    for (int kind = 0; kind < 3; ++kind) {
        const StateMap& map = maps_[kind];
        if (map.empty())
            continue;
        // Only an appearance without states may stand alone: a check box whose only normal
        // appearance is its on state must keep that state's name.
        if (map.size() == 1 && map.begin()->first.empty()) {
            if (std::unique_ptr<PDFObject> saved = SavedXObject(*map.begin()->second, repository))
                dictionary->SetObject(kKeys[kind], std::move(saved));
            continue;
        }
        auto states = std::make_unique<PDFObjectDictionary>();
        for (const auto& [state, element] : map) {
            if (element == nullptr)
                continue;
            if (std::unique_ptr<PDFObject> saved = SavedXObject(*element, repository))
                states->SetObject(state, std::move(saved));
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

std::shared_ptr<RasterImage> AppearanceDictionary::GetNormal(const std::string& state) const {
    return Get(kNormal, state);
}

std::shared_ptr<RasterImage> AppearanceDictionary::GetRollover(const std::string& state) const {
    return Get(kRollover, state);
}

std::shared_ptr<RasterImage> AppearanceDictionary::GetDown(const std::string& state) const {
    return Get(kDown, state);
}

void AppearanceDictionary::SetNormal(const std::string& state,
                                     std::shared_ptr<RasterImage> element) {
    maps_[kNormal][state] = std::move(element);
}

void AppearanceDictionary::SetRollover(const std::string& state,
                                       std::shared_ptr<RasterImage> element) {
    maps_[kRollover][state] = std::move(element);
}

void AppearanceDictionary::SetDown(const std::string& state, std::shared_ptr<RasterImage> element) {
    maps_[kDown][state] = std::move(element);
}

size_t AppearanceDictionary::RemoveNormal(const std::string& state) {
    return maps_[kNormal].erase(state);
}

size_t AppearanceDictionary::RemoveRollover(const std::string& state) {
    return maps_[kRollover].erase(state);
}

size_t AppearanceDictionary::RemoveDown(const std::string& state) {
    return maps_[kDown].erase(state);
}

void AppearanceDictionary::Clear() {
    for (StateMap& map : maps_)
        map.clear();
}

bool AppearanceDictionary::IsEmpty() const {
    return maps_[0].empty() && maps_[1].empty() && maps_[2].empty();
}

std::set<std::string> AppearanceDictionary::GetStateNames() const {
    std::set<std::string> names;
    for (const StateMap& map : maps_) {
        for (const auto& [state, element] : map)
            names.insert(state);
    }
    return names;
}

}  // namespace Core
