// The default optional-content configuration: which groups BaseState, /ON and /OFF turn off,
// and what membership dictionaries and visibility expressions make of them, as the PDF
// reference's rules for /D, /P and /VE read.

#include "engine/page/resources/optional_content.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/document/structure/test_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

using namespace Testing;

// Groups 1 (A), 2 (B), 3 (C) listed in /OCGs; the configuration is the case's.
std::unique_ptr<PDFObjectDictionary> Catalog(ObjectPtr configuration) {
    // The configuration stands under /D as a direct object. A null one leaves the key out
    // altogether, which is how the "no /D at all" case is made.
    auto properties = Dict({{"OCGs", Arr({Ref(1), Ref(2), Ref(3)})}});
    if (configuration != nullptr)
        properties->SetObject("D", std::move(configuration));
    return Dict({{"Type", Name("Catalog")}, {"OCProperties", std::move(properties)}});
}

// Four groups exist as objects while Catalog lists three, so group 4 is a proper OCG dictionary
// that /OCGs does not know; one case asks about it.
void PutGroups(TestResolver& file) {
    for (uint32_t number : {1u, 2u, 3u, 4u})
        file.Put(number, Dict({{"Type", Name("OCG")}, {"Name", Lit("group")}}));
}

// Both objects come from functions, so a case builds them when its test runs, and `marked` can put
// what it refers to into that test's own resolver.
struct Case {
    const char* what;
    std::function<ObjectPtr()> configuration;
    // The /OC value asked about, built from objects 10 and up put into the file.
    std::function<ObjectPtr(TestResolver&)> marked;
    bool hidden;
};

class HiddenContent : public ::testing::TestWithParam<Case> {};

TEST_P(HiddenContent, FollowsTheDefaultConfiguration) {
    const Case& c = GetParam();
    TestResolver file;
    PutGroups(file);
    const auto catalog = Catalog(c.configuration());
    const OptionalContent configuration(catalog.get(), file);
    // Object 10 enters the file after the configuration was read, so a membership dictionary is
    // looked up when IsHidden asks and not before.
    const ObjectPtr marked = c.marked(file);
    EXPECT_EQ(configuration.IsHidden(marked.get(), file), c.hidden) << c.what;
}

// Without /BaseState the groups start on, so this gives A on, B off, C on: the state behind most
// cases below.
ObjectPtr OffB() {
    return Dict({{"OFF", Arr({Ref(2)})}});
}
// The opposite start: A on, B and C off.
ObjectPtr BaseOffOnA() {
    return Dict({{"BaseState", Name("OFF")}, {"ON", Arr({Ref(1)})}});
}
// A membership dictionary over A and B as object 10, with the policy (none for the default).
std::function<ObjectPtr(TestResolver&)> Membership(const char* policy) {
    // The pointer is captured, not the text, so a policy must outlive the case, as the string
    // literals below do.
    return [policy](TestResolver& file) -> ObjectPtr {
        auto dictionary = Dict({{"Type", Name("OCMD")}, {"OCGs", Arr({Ref(1), Ref(2)})}});
        if (policy != nullptr)
            dictionary->SetObject("P", Name(policy));
        file.Put(10, std::move(dictionary));
        return Ref(10);
    };
}
std::function<ObjectPtr(TestResolver&)> Expression(std::function<ObjectPtr()> expression) {
    return [expression](TestResolver& file) -> ObjectPtr {
        // The /OCGs beside the expression names B alone, which OffB turns off: read by the default
        // policy it would hide the content. A case that expects shown content, such as And(A, Not
        // B), therefore fails if /VE is not the one that decides.
        file.Put(10, Dict({{"Type", Name("OCMD")},
                           {"VE", expression()},
                           // /VE wins over /OCGs and /P.
                           {"OCGs", Arr({Ref(2)})}}));
        return Ref(10);
    };
}
std::function<ObjectPtr(TestResolver&)> Group(uint32_t number) {
    return [number](TestResolver&) -> ObjectPtr { return Ref(number); };
}

// The last value is whether the content is hidden, the reverse of what the policy or expression
// yields. AnyOff with B off holds, so the content is shown and false is expected.
INSTANTIATE_TEST_SUITE_P(
    Configurations, HiddenContent,
    ::testing::Values(
        Case{"a group /OFF lists", OffB, Group(2), true},
        Case{"a group /OFF leaves out", OffB, Group(1), false},
        Case{"BaseState /OFF: a group /ON lists", BaseOffOnA, Group(1), false},
        Case{"BaseState /OFF: a group /ON leaves out", BaseOffOnA, Group(3), true},
        Case{"BaseState /OFF ignores /OFF",
             [] {
                 // /OFF names A but the question is about B, which is off through BaseState alone.
                 return Dict({{"BaseState", Name("OFF")}, {"OFF", Arr({Ref(1)})}});
             },
             Group(2), true},
        Case{"BaseState /Unchanged keeps groups on but /OFF",
             [] {
                 return Dict({{"BaseState", Name("Unchanged")}, {"OFF", Arr({Ref(3)})}});
             },
             Group(1), false},
        Case{"no /D at all", [] { return ObjectPtr(); }, Group(2), false},
        Case{"a group that /OCGs does not list", OffB, Group(4), false},
        Case{"AnyOn (the default) with A on", OffB, Membership(nullptr), false},
        Case{"AnyOn with both off",
             [] {
                 return Dict({{"OFF", Arr({Ref(1), Ref(2)})}});
             },
             Membership("AnyOn"), true},
        Case{"AllOn with B off", OffB, Membership("AllOn"), true},
        Case{"AllOn with both on",
             [] {
                 // Turning off C keeps the configuration from being empty while both members, A
                 // and B, stay on.
                 return Dict({{"OFF", Arr({Ref(3)})}});
             },
             Membership("AllOn"), false},
        Case{"AnyOff with B off", OffB, Membership("AnyOff"), false},
        Case{"AnyOff with both on",
             [] {
                 // No member is off, so AnyOff fails and the content is hidden although A and B
                 // are both on; C is not a member and does not count.
                 return Dict({{"OFF", Arr({Ref(3)})}});
             },
             Membership("AnyOff"), true},
        Case{"AllOff with A on", OffB, Membership("AllOff"), true},
        Case{"AnyOff with every group on and nothing turned off",
             [] {
                 // The configuration turns nothing off, yet the content is hidden. An early exit
                 // on an empty set of turned-off groups would break this case, which is why
                 // HidesAny looks at the listed groups too.
                 return Dict({{"Name", Lit("Default")}});
             },
             Membership("AnyOff"), true},
        Case{"/VE Not(A) with every group on",
             [] {
                 return Dict({{"Name", Lit("Default")}});
             },
             Expression([] {
                 // A is on, so Not(A) is false and the content is hidden.
                 return Arr({Name("Not"), Ref(1)});
             }),
             true},
        Case{"a membership of one group given directly", OffB,
             [](TestResolver& file) -> ObjectPtr {
                 // /OCGs is a single reference here instead of an array, and B is off, so the
                 // default policy finds no group on.
                 file.Put(10, Dict({{"Type", Name("OCMD")}, {"OCGs", Ref(2)}}));
                 return Ref(10);
             },
             true},
        Case{"a membership naming no group", OffB,
             [](TestResolver& file) -> ObjectPtr {
                 // A null in the array is no group. With no group left there is nothing to apply
                 // the policy to, and the content is shown.
                 file.Put(10, Dict({{"Type", Name("OCMD")}, {"OCGs", Arr({Null()})}}));
                 return Ref(10);
             },
             false},
        Case{"a membership dictionary given directly", OffB,
             [](TestResolver&) -> ObjectPtr {
                 // This dictionary has no object number, so it must be worked out without the
                 // results remembered by number.
                 return Dict({{"Type", Name("OCMD")}, {"OCGs", Arr({Ref(2)})}});
             },
             true},
        Case{"/VE And(A, Not B)", OffB, Expression([] {
                 // A is on and Not(B) is true, so both operands hold and the content is shown.
                 return Arr({Name("And"), Ref(1), Arr({Name("Not"), Ref(2)})});
             }),
             false},
        Case{"/VE And(A, B)", OffB, Expression([] {
                 return Arr({Name("And"), Ref(1), Ref(2)});
             }),
             true},
        Case{"/VE Or(B, Not A)", OffB, Expression([] {
                 // B is off and Not(A) is false, so no operand holds and the content is hidden.
                 return Arr({Name("Or"), Ref(2), Arr({Name("Not"), Ref(1)})});
             }),
             true},
        Case{"/VE Or(B, C)", OffB, Expression([] {
                 return Arr({Name("Or"), Ref(2), Ref(3)});
             }),
             false},
        Case{"a /VE that refers to itself", OffB,
             [](TestResolver& file) -> ObjectPtr {
                 // Object 11 is its own operand, so following it would not end without the bound
                 // on depth. The expected answer when the bound is met is shown content.
                 file.Put(11, Arr({Name("Not"), Ref(11)}));
                 file.Put(10, Dict({{"Type", Name("OCMD")}, {"VE", Ref(11)}}));
                 return Ref(10);
             },
             false},
        Case{"a value that is no group", OffB,
             [](TestResolver&) -> ObjectPtr { return Name("Off"); }, false}));

TEST(OptionalContent, ACatalogWithoutLayersHidesNothing) {
    TestResolver file;
    PutGroups(file);
    const auto catalog = Dict({{"Type", Name("Catalog")}});
    const OptionalContent configuration(catalog.get(), file);
    EXPECT_FALSE(configuration.HidesAny());
    const ObjectPtr group = Ref(2);
    EXPECT_FALSE(configuration.IsHidden(group.get(), file));
    // A default-constructed object answers the same as one read from a catalog without
    // /OCProperties.
    EXPECT_FALSE(OptionalContent().IsHidden(group.get(), file));
}

TEST(OptionalContent, AnOCPropertiesByReferenceIsRead) {
    TestResolver file;
    PutGroups(file);
    // Each step is a reference: the catalog leads to 20, its /D to 21, and that one's /OFF to the
    // array 22, which names A. Missing one of them would leave A shown.
    file.Put(20, Dict({{"OCGs", Arr({Ref(1), Ref(2)})}, {"D", Ref(21)}}));
    file.Put(21, Dict({{"OFF", Ref(22)}}));
    file.Put(22, Arr({Ref(1)}));
    const auto catalog = Dict({{"OCProperties", Ref(20)}});
    const OptionalContent configuration(catalog.get(), file);
    EXPECT_TRUE(configuration.HidesAny());
    const ObjectPtr a = Ref(1);
    const ObjectPtr b = Ref(2);
    EXPECT_TRUE(configuration.IsHidden(a.get(), file));
    EXPECT_FALSE(configuration.IsHidden(b.get(), file));
}

}  // namespace
}  // namespace Core
