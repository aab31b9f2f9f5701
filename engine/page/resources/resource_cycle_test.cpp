// Resources that refer to themselves, directly or through others, and resources nested deeper
// than the repository allows: each load ends with a failed resource, on a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/page/resources/test_resources.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/render/colour/test_started_engine.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Testing::ObjectFile;
using Testing::TestFactory;
using Testing::TestXObject;

#if defined(__SANITIZE_ADDRESS__)
#define VORLA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLA_TEST_ASAN 1
#endif
#endif

// AddressSanitizer pads every frame with red zones, so the same depth needs several times the
// stack there.
#ifdef VORLA_TEST_ASAN
constexpr size_t kSmallStack = 2048 * 1024;
#else
constexpr size_t kSmallStack = 256 * 1024;
#endif

// Runs the work on a thread with a small stack, far less than unbounded recursion needs.
void OnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
    pthread_t thread;
    auto* task = new std::function<void()>(work);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      std::unique_ptr<std::function<void()>> run(
                          static_cast<std::function<void()>*>(argument));
                      (*run)();
                      return nullptr;
                  },
                  task),
              0);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
}

std::string Form(const std::string& resources) {
    return "<< /Length 1 /Subtype /Form /Resources << " + resources +
           " >> >>\nstream\nx\nendstream";
}

class ResourceCycleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine_.IsStarted()); }

    Testing::StartedEngine engine_;
};

TEST_F(ResourceCycleTest, AnIndexedSpaceNamingItselfFailsToLoad) {
    ObjectFile objects({{5, "[/Indexed 5 0 R 1 <000000FFFFFF>]"},
                        {6, "[/Indexed 7 0 R 1 <000000FFFFFF>]"},
                        {7, "[/Indexed 6 0 R 1 <000000FFFFFF>]"},
                        {8, "[/Indexed /DeviceRGB 1 <000000FFFFFF>]"}});
    Repository repository(objects.File());
    OnSmallStack([&] {
        for (uint32_t number : {5u, 6u, 5u}) {
            SCOPED_TRACE(number);
            PDFObjectReference reference(number, 0);
            EXPECT_THROW(repository.GetColorSpace(&reference), CResources_Exception);
        }
        EXPECT_EQ(repository.GetColorSpaces().GetEntryCount(), 0u);
        // The repository goes on working.
        PDFObjectReference fine(8, 0);
        std::shared_ptr<ColorSpace> indexed = repository.GetColorSpace(&fine);
        ASSERT_NE(indexed, nullptr);
        EXPECT_EQ(indexed->GetSpaceKind(), ColorSpace::kIndexed);
    });
}

TEST_F(ResourceCycleTest, AFormThatPaintsItselfIsAFailedResource) {
    ObjectFile objects({{4, Form("/XObject << /Fm0 4 0 R >>")},
                        {5, Form("/XObject << /A 6 0 R >>")},
                        {6, Form("/XObject << /B 5 0 R >>")},
                        {7, Form("/XObject << /Self 4 0 R /Other 9 0 R >>")},
                        {9, Form("")}});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    OnSmallStack([&] {
        PDFObjectReference self(4, 0);
        EXPECT_EQ(repository.GetXObject(&self), nullptr);
        EXPECT_EQ(repository.GetXObject(&self), nullptr);
        // Through another form: the inner form fails, the outer one loads without it.
        PDFObjectReference outer(5, 0);
        auto five = std::static_pointer_cast<TestXObject>(repository.GetXObject(&outer));
        ASSERT_NE(five, nullptr);
        ASSERT_EQ(five->nested.size(), 1u);
        EXPECT_EQ(five->nested[0], nullptr);
        // A form that paints the failed one and a good one keeps the good one.
        PDFObjectReference mixed(7, 0);
        auto seven = std::static_pointer_cast<TestXObject>(repository.GetXObject(&mixed));
        ASSERT_NE(seven, nullptr);
        ASSERT_EQ(seven->nested.size(), 2u);
        EXPECT_NE(seven->nested[0], nullptr);  // "Other", first by name.
        EXPECT_EQ(seven->nested[1], nullptr);  // "Self".
    });
}

TEST_F(ResourceCycleTest, AFormThatReloadsIntoItselfStaysUnloaded) {
    // Loaded while it was harmless, the form is changed to paint itself and then unloaded.
    ObjectFile objects({{4, Form("")}});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    PDFObjectReference reference(4, 0);
    auto form = std::static_pointer_cast<TestXObject>(repository.GetXObject(&reference));
    ASSERT_NE(form, nullptr);
    repository.ReleaseUse(form);
    objects.File().SetObject(
        std::shared_ptr<PDFObject>(
            Testing::ObjectText::Parse(
                "<< /Subtype /Form /Resources << /XObject << /Fm0 4 0 R >> >> >>stream(x)")
                .release()),
        4, 0);
    OnSmallStack([&] {
        EXPECT_EQ(repository.GetXObject(&reference), form);
        EXPECT_FALSE(form->IsLoaded());
        EXPECT_FALSE(form->HasReference());
    });
}

TEST_F(ResourceCycleTest, APatternThatFillsWithItselfFails) {
    ObjectFile objects(
        {{3,
          "<< /Length 1 /PatternType 1 /Resources << /Pattern << /P0 3 0 R >> >> >>\n"
          "stream\nx\nendstream"}});
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    OnSmallStack([&] {
        PDFObjectReference reference(3, 0);
        EXPECT_THROW(repository.GetPattern(&reference), CResources_Exception);
        EXPECT_EQ(repository.GetPatterns().GetEntryCount(), 0u);
    });
}

TEST_F(ResourceCycleTest, ALongChainOfFormsStopsAtTheNestingLimit) {
    // Form n paints form n + 1, for 300 forms.
    std::map<uint32_t, std::string> chain;
    for (uint32_t n = 1; n <= 300; ++n)
        chain[n] = Form(n < 300 ? "/XObject << /F " + std::to_string(n + 1) + " 0 R >>" : "");
    ObjectFile objects(chain);
    auto factory = std::make_shared<TestFactory>();
    Repository repository(objects.File(), factory);
    OnSmallStack([&] {
        PDFObjectReference first(1, 0);
        auto form = std::static_pointer_cast<TestXObject>(repository.GetXObject(&first));
        ASSERT_NE(form, nullptr);
        // The forms load down to the limit; the one below the deepest failed.
        int depth = 1;
        for (auto* at = form.get(); !at->nested.empty() && at->nested[0] != nullptr; ++depth)
            at = static_cast<TestXObject*>(at->nested[0].get());
        EXPECT_GE(depth, Repository::kMaxLoadDepth - 2);
        EXPECT_LE(depth, Repository::kMaxLoadDepth);
        // The depth count is back at zero: the last form alone loads.
        PDFObjectReference last(300, 0);
        EXPECT_NE(repository.GetXObject(&last), nullptr);
    });
}

TEST_F(ResourceCycleTest, DeeplyNestedDirectColourSpacesFailInsteadOfRecursing) {
    std::string nested = "/DeviceRGB";
    for (int i = 0; i < 200; ++i)
        nested = "[/Pattern " + nested + "]";
    ObjectFile objects({{2, nested}});
    Repository repository(objects.File());
    OnSmallStack([&] {
        PDFObjectReference reference(2, 0);
        EXPECT_THROW(repository.GetColorSpace(&reference), CResources_Exception);
    });
}

}  // namespace
}  // namespace Core
