#include "engine/render/colour/resource.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_object_name.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {
namespace {

// A resource whose save answers a given object and that counts its unloads.
class CountingResource final : public Resource {
public:
    CountingResource() : Resource(kXObject) {}
    void DoLoad(PDFObject* object, ResourceContext*) override {
        ++loads;
        loaded = object;
        if (fail)
            throw std::runtime_error("cannot load");
    }
    std::unique_ptr<PDFObject> DoSave(ResourceContext*) override {
        return answer ? answer->Clone() : nullptr;
    }
    void DoUnload() override { ++unloads; }
    using Resource::SetLoaded;

    std::unique_ptr<PDFObject> answer;
    int unloads = 0;
    int loads = 0;
    PDFObject* loaded = nullptr;
    bool fail = false;
};

TEST(Resource, LoadingResolvesAReferenceAndKeepsIt) {
    Testing::TestResourceContext context;
    context.file.Put(4, "<< /Subtype /Form >>");
    CountingResource resource;
    PDFObjectReference reference(4, 2);
    resource.Load(&reference, &context);
    EXPECT_TRUE(resource.IsLoaded());
    EXPECT_EQ(resource.loaded, context.file.Get(4));
    ASSERT_TRUE(resource.HasReference());
    EXPECT_EQ(resource.GetReference()->GetGeneration(), 2u);
    resource.Load(&reference, &context);  // Loaded already: nothing happens.
    EXPECT_EQ(resource.loads, 1);
    // Unloaded, it loads again from the same reference.
    resource.Unload();
    resource.Load(&reference, &context);
    EXPECT_EQ(resource.loads, 2);

    // A direct object is read as it is; a failed load leaves the resource unloaded.
    CountingResource direct;
    PDFObjectName name("X");
    direct.fail = true;
    EXPECT_THROW(direct.Load(&name, nullptr), std::runtime_error);
    EXPECT_FALSE(direct.IsLoaded());
    direct.fail = false;
    direct.Load(&name, nullptr);
    EXPECT_TRUE(direct.IsLoaded());
    EXPECT_FALSE(direct.HasReference());
    // Without a file a reference cannot be resolved.
    CountingResource lost;
    EXPECT_THROW(lost.Load(&reference, nullptr), std::runtime_error);
    EXPECT_EQ(lost.loads, 0);
}

TEST(Resource, SavingKeepsTheReferenceItAnswers) {
    CountingResource resource;
    EXPECT_EQ(resource.GetKind(), Resource::kXObject);
    EXPECT_FALSE(resource.IsLoaded());
    EXPECT_FALSE(resource.HasReference());

    EXPECT_EQ(resource.Save(nullptr), nullptr);
    EXPECT_FALSE(resource.HasReference());

    resource.answer = std::make_unique<PDFObjectReference>(7, 0);
    auto saved = resource.Save(nullptr);
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(resource.HasReference());
    EXPECT_EQ(resource.GetReference()->GetObjectNumber(), 7u);
    EXPECT_NE(resource.GetReference(), saved.get());  // A copy of its own.

    // A later save as another reference replaces it; a direct object leaves it.
    resource.answer = std::make_unique<PDFObjectReference>(9, 2);
    resource.Save(nullptr);
    EXPECT_EQ(resource.GetReference()->GetObjectNumber(), 9u);
    EXPECT_EQ(resource.GetReference()->GetGeneration(), 2u);
    resource.answer = std::make_unique<PDFObjectName>("Direct");
    resource.Save(nullptr);
    EXPECT_EQ(resource.GetReference()->GetObjectNumber(), 9u);
}

TEST(Resource, AResourceReadFromADirectObjectSavesAsACopyOfIt) {
    // A kind that writes nothing of its own (a shading, a Separation space) is written back as
    // the object it was read from, so that the content naming it keeps what it paints.
    CountingResource direct;
    PDFObjectName name("Inline");
    direct.Load(&name, nullptr);
    const std::unique_ptr<PDFObject> saved = direct.Save(nullptr);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->IsEqual(&name));
    EXPECT_NE(saved.get(), &name);
    EXPECT_FALSE(direct.HasReference());
    // What the kind answers comes first.
    direct.answer = std::make_unique<PDFObjectName>("Own");
    const std::unique_ptr<PDFObject> own = direct.Save(nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsEqual(direct.answer.get()));

    // Read through a reference, a resource that answers nothing saves as nothing.
    Testing::TestResourceContext context;
    context.file.Put(4, "<< /Subtype /Form >>");
    CountingResource indirect;
    PDFObjectReference reference(4, 0);
    indirect.Load(&reference, &context);
    indirect.Unload();
    EXPECT_EQ(indirect.Save(nullptr), nullptr);
}

TEST(Resource, OnlyLoadedResourcesWithAReferenceUnload) {
    struct Case {
        bool loaded;
        bool withReference;
        int unloads;
        bool loadedAfter;
    };
    const Case cases[] = {
        {false, false, 0, false},
        {false, true, 0, false},
        {true, false, 0, true},
        {true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + std::to_string(c.withReference));
        CountingResource resource;
        resource.SetLoaded(c.loaded);
        if (c.withReference) {
            const PDFObjectReference reference(3, 0);
            resource.SetReference(&reference);
        }
        resource.Unload();
        EXPECT_EQ(resource.unloads, c.unloads);
        EXPECT_EQ(resource.IsLoaded(), c.loadedAfter);
    }
}

}  // namespace
}  // namespace Core
