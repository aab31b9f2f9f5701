#pragma once

// Test support: resource classes of the kinds whose real classes stand above the repositories,
// made by a factory that counts what it makes. Forms and tiling patterns ask the repository
// for the XObjects and patterns their /Resources name while they load, as the content of a
// form or pattern that paints them does. Type 1 and TrueType fonts are the fonts' test simple
// font (widths from /Widths, encodings from /Encoding).

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/test_simple_font.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/resource_factory.h"
#include "engine/page/resources/shading.h"
#include "engine/page/resources/x_object.h"
#include "engine/render/colour/pattern.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::Testing {

// Loads every resource of the two kinds named in the object's /Resources.
class NestedLoads {
public:
    void LoadNested(PDFObject* object, ResourceContext* context) {
        Repository* repository = Repository::FromContext(context);
        if (repository == nullptr)
            return;
        PDFObjectDictionary* dictionary = nullptr;
        if (PDFObjectStream::ClassOf(*object)) {
            PDFObject* entry = static_cast<PDFObjectStream*>(object)->GetObject("Resources");
            dictionary = entry != nullptr ? entry->AsDictionary(repository->GetFile()) : nullptr;
        } else if (PDFObjectDictionary::ClassOf(*object)) {
            PDFObject* entry = static_cast<PDFObjectDictionary*>(object)->GetObject("Resources");
            dictionary = entry != nullptr ? entry->AsDictionary(repository->GetFile()) : nullptr;
        }
        resources = std::make_unique<PageResources>(repository);
        resources->Load(dictionary);
        if (dictionary == nullptr)
            return;
        for (int32_t kind : {Resource::kXObject, Resource::kPattern}) {
            PDFObject* names = dictionary->GetObject(PageResources::KeyOf(kind));
            PDFObjectDictionary* table =
                names != nullptr ? names->AsDictionary(repository->GetFile()) : nullptr;
            if (table == nullptr)
                continue;
            for (const auto& [name, value] : table->GetEntries())
                nested.push_back(resources->Get(name, kind));
        }
    }
    void DropNested() {
        nested.clear();
        resources.reset();
    }

    std::unique_ptr<PageResources> resources;
    std::vector<std::shared_ptr<Resource>> nested;
};

class TestXObject final : public XObject, public NestedLoads {
public:
    explicit TestXObject(int32_t subtype) : subtype_(subtype) {}

    int32_t GetSubtype() const override { return subtype_; }
    void DoLoad(PDFObject* object, ResourceContext* context) override {
        ++loads;
        if (PDFObjectStream::ClassOf(*object)) {
            if (PDFObject* fail = static_cast<PDFObjectStream*>(object)->GetObject("Fail"))
                if (PDFObjectBool::ClassOf(*fail) && static_cast<PDFObjectBool*>(fail)->GetValue())
                    CORE_THROW(CObjects_Exception, 18, "the object says it fails");
        }
        LoadNested(object, context);
        hasData = true;
    }
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override {
        return HasReference() ? GetReference()->Clone() : nullptr;
    }
    void DoUnload() override {
        ++unloads;
        hasData = false;
        DropNested();
    }

    int loads = 0;
    int unloads = 0;
    bool hasData = false;

private:
    int32_t subtype_;
};

class TestPattern final : public Pattern, public NestedLoads {
public:
    explicit TestPattern(int32_t type) : type_(type) {}

    int32_t GetPatternType() const override { return type_; }
    void DoLoad(PDFObject* object, ResourceContext* context) override {
        LoadNested(object, context);
    }
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override {
        return HasReference() ? GetReference()->Clone() : nullptr;
    }
    void DoUnload() override { DropNested(); }

private:
    int32_t type_;
};

class TestShading final : public Shading {
public:
    explicit TestShading(int32_t type) : Shading(type), type(type) {}
    void DoLoad(PDFObject*, ResourceContext*) override {}
    void Draw(DrawContext*, float, const std::atomic<bool>&) override {}
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override {
        return HasReference() ? GetReference()->Clone() : nullptr;
    }
    void DoUnload() override {}

    int32_t type;
};

// The font classes of the tests: the test simple font for Type 1 and TrueType fonts.
inline FontMakers TestFontMakers() {
    const FontMakers::Maker simple = [](CFree_Type& freeType) -> std::shared_ptr<FontResource> {
        return std::make_shared<TestSimpleFont>(freeType);
    };
    FontMakers makers;
    makers.Set(FontClass::kType1, simple).Set(FontClass::kTrueType, simple);
    return makers;
}

// The base factory over the test font classes.
inline std::shared_ptr<ResourceFactory> TestFontFactory() {
    return std::make_shared<ResourceFactory>(TestFontMakers());
}

class TestFactory final : public ResourceFactory {
public:
    TestFactory() : ResourceFactory(TestFontMakers()) {}

    std::shared_ptr<XObject> MakeXObject(int32_t subtype) override {
        made.push_back("X" + std::to_string(subtype));
        return std::make_shared<TestXObject>(subtype);
    }
    std::shared_ptr<Shading> MakeShading(int32_t type) override {
        made.push_back("S" + std::to_string(type));
        return std::make_shared<TestShading>(type);
    }
    std::shared_ptr<Pattern> MakePattern(int32_t type) override {
        made.push_back("P" + std::to_string(type));
        return std::make_shared<TestPattern>(type);
    }

    std::vector<std::string> made;
};

}  // namespace Core::Testing
