// Explicit destinations: parsing arrays and writing them back.

#include "engine/document/structure/pdf_destination.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/runtime/core_exception.h"
#include "engine/document/structure/test_objects.h"
#include "engine/syntax/objects/test_resolver.h"

namespace Core {
namespace {

using namespace Testing;

struct RoundTrip {
    const char* what;
    std::function<std::unique_ptr<PDFObjectArray>()> array;
    CPDF_Destination::Kind kind;
    const char* written;
};

class DestinationRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(DestinationRoundTrip, ParsesAndWritesBack) {
    const RoundTrip& c = GetParam();
    TestResolver file;
    auto array = c.array();
    CPDF_Destination destination(file, array.get());
    EXPECT_EQ(destination.GetKind(), c.kind) << c.what;
    EXPECT_EQ(Saved(*destination.ToArray()), c.written) << c.what;
}

const RoundTrip kRoundTrips[] = {
    {"XYZ with nulls",
     [] {
         return Arr({Ref(3), Name("XYZ"), Null(), Null(), Null()});
     },
     CPDF_Destination::kXYZ, "[3 0 R /XYZ null null null]"},
    {"XYZ zeros become nulls",
     [] {
         return Arr({Ref(3), Name("XYZ"), Int(0), Int(792), Int(0)});
     },
     CPDF_Destination::kXYZ, "[3 0 R /XYZ null 792.0 null]"},
    {"XYZ with zoom",
     [] {
         return Arr({Ref(3, 2), Name("XYZ"), Real(10.5f), Int(700), Real(1.5f)});
     },
     CPDF_Destination::kXYZ, "[3 2 R /XYZ 10.5 700.0 1.5]"},
    {"Fit on a page number",
     [] {
         return Arr({Int(5), Name("Fit")});
     },
     CPDF_Destination::kFit, "[5 /Fit]"},
    {"FitB",
     [] {
         return Arr({Ref(4), Name("FitB")});
     },
     CPDF_Destination::kFitB, "[4 0 R /FitB]"},
    {"FitH",
     [] {
         return Arr({Ref(4), Name("FitH"), Int(600)});
     },
     CPDF_Destination::kFitH, "[4 0 R /FitH 600.0]"},
    {"FitV with a name as number",
     [] {
         return Arr({Ref(4), Name("FitV"), Name("x")});
     },
     CPDF_Destination::kFitV, "[4 0 R /FitV null]"},
    {"FitBH",
     [] {
         return Arr({Ref(4), Name("FitBH"), Int(12)});
     },
     CPDF_Destination::kFitBH, "[4 0 R /FitBH 12.0]"},
    {"FitBV",
     [] {
         return Arr({Ref(4), Name("FitBV"), Int(13)});
     },
     CPDF_Destination::kFitBV, "[4 0 R /FitBV 13.0]"},
    {"FitR",
     [] {
         return Arr({Ref(3), Name("FitR"), Int(10), Int(20), Int(300), Int(400)});
     },
     CPDF_Destination::kFitR, "[3 0 R /FitR 10.0 20.0 300.0 400.0]"},
};

INSTANTIATE_TEST_SUITE_P(Destinations, DestinationRoundTrip, ::testing::ValuesIn(kRoundTrips));

TEST(Destination, KeepsPageAndCoordinates) {
    TestResolver file;
    auto fitR = Arr({Ref(3), Name("FitR"), Int(10), Int(20), Int(300), Int(400)});
    CPDF_Destination r(file, fitR.get());
    ASSERT_NE(r.GetPageReference(), nullptr);
    EXPECT_EQ(r.GetPageReference()->GetObjectNumber(), 3u);
    EXPECT_FALSE(r.IsPageGivenByIndex());
    EXPECT_EQ(r.GetPageIndex(), -1);
    EXPECT_FLOAT_EQ(r.GetLeft(), 10);
    EXPECT_FLOAT_EQ(r.GetBottom(), 20);
    EXPECT_FLOAT_EQ(r.GetRight(), 300);
    EXPECT_FLOAT_EQ(r.GetTop(), 400);

    auto fit = Arr({Int(5), Name("Fit")});
    CPDF_Destination byIndex(file, fit.get());
    EXPECT_EQ(byIndex.GetPageReference(), nullptr);
    EXPECT_EQ(byIndex.GetPageIndex(), 5);
    EXPECT_TRUE(byIndex.IsPageGivenByIndex());

    // Neither a reference nor an integer: no page at all.
    auto noPage = Arr({Name("P"), Name("Fit")});
    CPDF_Destination pageless(file, noPage.get());
    EXPECT_EQ(pageless.GetPageReference(), nullptr);
    EXPECT_EQ(pageless.GetPageIndex(), -1);

    CPDF_Destination copy(r);
    r = byIndex;
    EXPECT_EQ(copy.GetPageReference()->GetObjectNumber(), 3u);
    EXPECT_EQ(r.GetPageReference(), nullptr);
    EXPECT_EQ(r.GetPageIndex(), 5);
}

TEST(Destination, BuiltFromScratch) {
    PDFObjectReference page(8, 0);
    EXPECT_EQ(Saved(*CPDF_Destination(page, 72.0f, 720.0f, 0.0f).ToArray()),
              "[8 0 R /XYZ 72.0 720.0 null]");
    EXPECT_EQ(Saved(*CPDF_Destination(2, 0.0f, 0.0f, 2.0f).ToArray()), "[2 /XYZ null null 2.0]");
    EXPECT_TRUE(CPDF_Destination(2, 0.0f, 0.0f, 2.0f).IsPageGivenByIndex());
    EXPECT_EQ(Saved(*CPDF_Destination(page, CPDF_Destination::kFitB).ToArray()), "[8 0 R /FitB]");
    CPDF_Destination empty;
    EXPECT_EQ(empty.GetPageIndex(), -1);
    EXPECT_EQ(empty.GetPageReference(), nullptr);
}

TEST(Destination, MalformedArraysThrow) {
    const struct {
        const char* what;
        std::function<std::unique_ptr<PDFObjectArray>()> array;
        const char* message;
    } cases[] = {
        {"empty", [] { return Arr(); }, "Destination array is broken"},
        {"page only", [] { return Arr({Ref(3)}); }, "Destination array is broken"},
        {"type a string",
         [] {
             return Arr({Ref(3), Lit("XYZ")});
         },
         "Destination type not Name"},
        {"XYZ with four elements",
         [] {
             return Arr({Ref(3), Name("XYZ"), Int(0), Int(792)});
         },
         "Wrong Destination Array Count"},
        {"XYZ alone",
         [] {
             return Arr({Ref(3), Name("XYZ")});
         },
         "Unknown Destination format"},
        {"Fit with a number",
         [] {
             return Arr({Ref(3), Name("Fit"), Int(1)});
         },
         "Unknown Destination format"},
        {"FitR with five elements",
         [] {
             return Arr({Ref(3), Name("FitR"), Int(1), Int(2), Int(3)});
         },
         "Unknown Destination format"},
        {"XYZ with six elements",
         [] {
             return Arr({Ref(3), Name("XYZ"), Int(1), Int(2), Int(3), Int(4)});
         },
         "Unknown Destination format"},
        {"seven elements",
         [] {
             return Arr({Ref(3), Name("FitR"), Int(1), Int(2), Int(3), Int(4), Int(5)});
         },
         "Wrong Destination Array Count"},
    };
    TestResolver file;
    for (const auto& c : cases) {
        auto array = c.array();
        try {
            CPDF_Destination destination(file, array.get());
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const COutline_Hierarchy_Exception& e) {
            EXPECT_EQ(e.GetCode(), 38) << c.what;
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(CPDF_Destination(file, nullptr), COutline_Hierarchy_Exception);
}

}  // namespace
}  // namespace Core
