#include "engine/page/elements/page_element_sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/marked_content.h"
#include "engine/page/elements/page_element_visitor.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/test_elements.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/page/resources/test_object_file.h"
#include "engine/render/colour/test_resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

using Strings = std::vector<std::string>;
using Testing::RecordingSurface;
using Testing::TestElement;

// Takes the corners in the order left, bottom, right, top, while Rectangle wants left, top, right,
// bottom: Box(5, 5, 20, 15) becomes Rectangle(5, 15, 20, 5).
Math::Rectangle Box(float left, float bottom, float right, float top) {
    return Math::Rectangle(left, top, right, bottom);
}

// An image placed by Do that logs its reloads and releases.
class TestImage final : public RasterImage {
public:
    // The log is kept by reference and shared between images, so that their entries interleave in
    // call order; it must outlive every image that writes to it.
    TestImage(std::string name, Strings& log)
        : RasterImage(GraphicsParameters()), name_(std::move(name)), log_(log) {}
    void ReloadXObject(PageResources&) override { log_.push_back("reload " + name_); }
    void ReleaseXObject(PageResources&) override { log_.push_back("release " + name_); }
    void DrawInternal(DrawContext*, const CancelFlag&) override {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
    void WriteContent(OutputBuffer&, PageResources&, ContentWriteContext&, PDFFile&) override {}

private:
    std::string name_;
    Strings& log_;
};

class TestRun final : public CPhrase {
public:
    TestRun(TextObject* text, std::string name) : CPhrase(text, GraphicsParameters()), name(name) {}
    void DrawInternal(DrawContext*, const CancelFlag&) override {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
    std::string name;
};

class TestText final : public TextObject {
public:
    explicit TestText(const Strings& runs) : TextObject(nullptr) {
        // Each run is given this text object as its parent, and the text object then takes
        // ownership of the run.
        for (const std::string& name : runs)
            Append(std::make_unique<TestRun>(this, name));
    }
    void WriteContent(OutputBuffer&, PageResources&, ContentWriteContext&, PDFFile&) override {}
    void Draw(DrawContext*, const CancelFlag&) override {}
    Math::Rectangle GetBoundingBox() const override { return {}; }
};

// Collects what a visitor that overrides two operations sees.
class Collector final : public PageElementVisitor {
public:
    void VisitRasterImage(RasterImage&) override { seen.push_back("image"); }
    // The cast holds only because every run in these tests is a TestRun; a page with other phrases
    // must not be given to this visitor.
    void VisitPhrase(CPhrase& run) override { seen.push_back(static_cast<TestRun&>(run).name); }
    Strings seen;
};

class EditableCollector final : public EditablePageElementVisitor {
public:
    void VisitMPElement(MPElement& mark) override { seen.push_back(mark.GetTag()); }
    // The tag is recorded before the base version is called, so a group stands ahead of what is
    // found inside it.
    void VisitBMCElement(BMCElement& group) override {
        seen.push_back("bmc " + group.GetTag());
        EditablePageElementVisitor::VisitBMCElement(group);
    }
    Strings seen;
};

// With no children there is nothing to unite, so the box is not just empty but also carries its
// null flag. Drawing leaves the log empty: even the save and restore seen around a drawn child are
// absent.
TEST(PageElementSequenceTest, AnEmptySequenceDoesNothing) {
    PageElementSequence sequence;
    PageElement* hit = nullptr;
    EXPECT_FALSE(sequence.HitTest(Math::Point(1, 1), hit));
    EXPECT_TRUE(sequence.GetBoundingBox().IsEmpty());
    EXPECT_TRUE(sequence.GetBoundingBox().nullFlagA);
    RecordingSurface surface;
    DrawContext context(&surface, Math::Rectangle(), false);
    CancelFlag cancel{false};
    sequence.Draw(&context, cancel);
    EXPECT_TRUE(surface.log.empty());
}

TEST(PageElementSequenceTest, HitTestsAnswerTheTopMostAndBoxesUnite) {
    PageElementSequence sequence;
    auto* below = new TestElement("below", Box(0, 0, 10, 10));
    auto* above = new TestElement("above", Box(5, 5, 20, 15));
    sequence.Append(std::unique_ptr<PageElement>(below));
    sequence.Append(std::unique_ptr<PageElement>(above));
    PageElement* hit = nullptr;
    // The point (7, 7) lies in both boxes, and the element appended later wins because it is
    // painted on top. The point (2, 2) lies in the first box alone.
    EXPECT_TRUE(sequence.HitTest(Math::Point(7, 7), hit));
    EXPECT_EQ(hit, above);
    EXPECT_TRUE(sequence.HitTest(Math::Point(2, 2), hit));
    EXPECT_EQ(hit, below);
    // Cleared because hit still points to the lower element; the check after the miss would
    // otherwise see that old answer.
    hit = nullptr;
    EXPECT_FALSE(sequence.HitTest(Math::Point(30, 30), hit));
    EXPECT_EQ(hit, nullptr);
    // The union takes the outermost value on each side: left 0 and bottom 0 from the first box,
    // right 20 and top 15 from the second.
    EXPECT_EQ(sequence.GetBoundingBox(), Box(0, 0, 20, 15));
}

TEST(PageElementSequenceTest, InsertReleaseContainsAndFindParent) {
    PageElementSequence page;
    auto* first = new TestElement("first", Math::Rectangle());
    page.Insert(std::unique_ptr<PageElement>(first), 0);
    // An index past the end appends: 7 with one child present puts this element at 1. The next
    // insertion at 1 then pushes it to 2.
    page.Insert(std::make_unique<TestElement>("appended", Math::Rectangle()), 7);
    page.Insert(std::make_unique<TestElement>("between", Math::Rectangle()), 1);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(static_cast<TestElement*>(page.GetChild(1))->name, "between");
    EXPECT_EQ(static_cast<TestElement*>(page.GetChild(2))->name, "appended");

    auto bdc = std::make_unique<BDCElement>("Span", PDFObjectDictionary());
    auto bmc = std::make_unique<BMCElement>("Artifact");
    auto* deep = new TestElement("deep", Math::Rectangle());
    bmc->Append(std::unique_ptr<PageElement>(deep));
    // Taken before the group is moved into its parent. Moving a unique_ptr hands over ownership
    // but leaves the object where it is, so the pointer stays good.
    BMCElement* inner = bmc.get();
    bdc->Append(std::move(bmc));
    auto text = std::make_unique<TestText>(Strings{"run"});
    CPhrase* run = text->GetRuns()[0].get();
    page.Append(std::move(bdc));
    page.Append(std::move(text));

    EXPECT_TRUE(page.Contains(first));
    EXPECT_TRUE(page.Contains(deep));
    EXPECT_FALSE(page.Contains(run));  // Text objects are not searched.
    // The answer is the sequence that holds the element directly: deep sits in the BMC group
    // inside the BDC group inside the page, and the innermost of the three is returned.
    EXPECT_EQ(page.FindParent(deep), inner);
    EXPECT_EQ(page.FindParent(first), &page);
    EXPECT_EQ(page.FindParent(run), nullptr);

    // Release hands ownership to the caller, so first is still alive when the page is asked about
    // it afterwards. An index out of range gives null.
    std::unique_ptr<PageElement> taken = page.Release(0);
    EXPECT_EQ(taken.get(), first);
    EXPECT_FALSE(page.Contains(first));
    EXPECT_EQ(page.Release(40), nullptr);
}

TEST(PageElementSequenceTest, DrawingStopsBeforeTheNextChildOnceCancelled) {
    RecordingSurface surface;
    CancelFlag cancel{false};
    PageElementSequence sequence;
    auto* second = new TestElement("second", Math::Rectangle());
    sequence.Append(std::make_unique<TestElement>("first", Math::Rectangle()));
    sequence.Append(std::unique_ptr<PageElement>(second));
    sequence.Append(std::make_unique<TestElement>("third", Math::Rectangle()));
    // The flag reaches the element as const, but the variable behind it is not const, so casting
    // that away is allowed. This sets the flag in the middle of the walk, as a cancel arriving
    // during drawing would.
    second->onDraw = [](DrawContext*, const CancelFlag& flag) {
        const_cast<CancelFlag&>(flag) = true;
    };
    DrawContext context(&surface, Math::Rectangle(), false);
    sequence.Draw(&context, cancel);
    // The second element still gets its closing restore, so the surface state stays balanced; the
    // third leaves no entry at all.
    EXPECT_EQ(surface.log,
              (Strings{"save", "transform 1 1 0 0", "first fill 1 stroke 1 blend 0", "restore",
                       "save", "transform 1 1 0 0", "second fill 1 stroke 1 blend 0", "restore"}));
}

TEST(PageElementSequenceTest, AGlyphDescriptionLocksTheColoursAndPutsTheLockBack) {
    RecordingSurface surface;
    CancelFlag cancel{false};
    PageElementSequence glyph;
    glyph.SetGlyphDescription(true);
    auto* element = new TestElement("e", Math::Rectangle());
    glyph.Append(std::unique_ptr<PageElement>(element));
    bool lockedWhileDrawing = false;
    element->onDraw = [&](DrawContext* context, const CancelFlag&) {
        lockedWhileDrawing = context->surface->colorLock;
    };
    DrawContext context(&surface, Math::Rectangle(), false);
    // Both starting values are needed: with false alone, code that simply cleared the lock
    // afterwards would pass too. Starting from true shows that the earlier value is put back.
    for (bool before : {false, true}) {
        surface.colorLock = before;
        glyph.Draw(&context, cancel);
        EXPECT_TRUE(lockedWhileDrawing);
        EXPECT_EQ(surface.colorLock, before);
    }
    // An exception out of a child must also put the lock back, so a plain reset after the drawing
    // loop would not be enough.
    element->onDraw = [](DrawContext*, const CancelFlag&) { throw std::runtime_error("x"); };
    surface.colorLock = false;
    EXPECT_THROW(glyph.Draw(&context, cancel), std::runtime_error);
    EXPECT_FALSE(surface.colorLock);

    // A glyph with colours of its own paints in them.
    element->onDraw = [&](DrawContext* drawn, const CancelFlag&) {
        lockedWhileDrawing = drawn->surface->colorLock;
    };
    // The variable still holds true from the loop above, so the check after this drawing proves
    // that the element ran again and saw the surface unlocked.
    glyph.SetOwnColours(true);
    glyph.Draw(&context, cancel);
    EXPECT_FALSE(lockedWhileDrawing);
}

TEST(PageElementSequenceTest, VisitorsWalkIntoGroupsAndTextButNotPastImages) {
    // Declared before the page so that it is destroyed after the images that refer to it.
    Strings log;
    PageElementSequence page;
    page.Append(std::make_unique<TestImage>("a", log));
    auto bdc = std::make_unique<BDCElement>("P", "MC0");
    auto bmc = std::make_unique<BMCElement>("Artifact");
    bmc->Append(std::make_unique<TestImage>("b", log));
    bmc->Append(std::make_unique<MPElement>("Mark"));
    bdc->Append(std::move(bmc));
    bdc->Append(std::make_unique<TestText>(Strings{"r1", "r2"}));
    page.Append(std::move(bdc));
    page.Append(std::make_unique<TestText>(Strings{"r3"}));

    Collector collector;
    page.Accept(collector);
    // The order is that of the tree, depth first: image a, image b two groups down, the runs r1
    // and r2 of the text inside the BDC group, then r3.
    EXPECT_EQ(collector.seen, (Strings{"image", "image", "r1", "r2", "r3"}));
    EditableCollector editable;
    page.Accept(editable);
    // The BDC group leaves no entry because this visitor does not override its operation, yet the
    // walk still goes through it to the BMC group and the mark inside.
    EXPECT_EQ(editable.seen, (Strings{"bmc Artifact", "Mark"}));

    // The XObject walks reach images inside groups; text objects hold none.
    Testing::ObjectFile objects({});
    // Repository and resources are each built on the object before, so the declaration order
    // matters: destruction runs the other way.
    Repository repository(objects.File());
    PageResources resources(&repository);
    page.ReleaseXObjects(resources);
    page.ReloadXObjects(resources);
    EXPECT_EQ(log, (Strings{"release a", "release b", "reload a", "reload b"}));
}

TEST(MarkedContentTest, MarksAndGroupsWriteTheirOperators) {
    Testing::ObjectFile objects({});
    Repository repository(objects.File());
    PageResources resources(&repository);
    ContentWriteContext context;
    auto properties = Testing::ObjectText::Parse("<< /MCID 4 >>");
    const auto& dictionary = static_cast<const PDFObjectDictionary&>(*properties);
    // Every call writes into a fresh buffer, so each expected string is the complete output of one
    // element.
    const auto written = [&](PageElement& element) {
        CMemory_Output_Buffer out;
        element.WriteContent(out, resources, context, objects.File());
        return out.GetString();
    };
    MPElement mark("Tag");
    DPElement withDictionary("Tag", dictionary);
    DPElement withName("Tag", "MC0");
    EXPECT_EQ(written(mark), "/Tag MP\n");
    EXPECT_EQ(written(withDictionary), "/Tag <</MCID 4>> DP\n");
    EXPECT_EQ(written(withName), "/Tag /MC0 DP\n");
    MPElement odd("A B#");
    // In a PDF name a # starts a two-digit hexadecimal code, so the space is written as #20 and
    // the # itself as #23. Left as they stand, the space would end the name and the # would be
    // read as the start of a code.
    EXPECT_EQ(written(odd), "/A#20B#23 MP\n");

    BDCElement span("Span", dictionary);
    auto artifact = std::make_unique<BMCElement>("Artifact");
    artifact->Append(std::make_unique<MPElement>("Inner"));
    span.Append(std::move(artifact));
    span.Append(std::make_unique<DPElement>("Point", "Props"));
    // A group writes its opening operator, its children in order and then EMC, so the inner EMC
    // closes Artifact and the last one closes Span.
    EXPECT_EQ(written(span),
              "/Span <</MCID 4>> BDC\n/Artifact BMC\n/Inner MP\nEMC\n/Point /Props DP\nEMC\n");
    BDCElement named("Span", "MC1");
    // Even a group without children writes both operators, which keeps openings and EMC in pairs.
    EXPECT_EQ(written(named), "/Span /MC1 BDC\nEMC\n");
    // The property-list name is written as it stands; nothing enters the resources.
    EXPECT_TRUE(resources.GetTable(Resource::kPropertyList).empty());
    EXPECT_EQ(withName.GetPropertiesName(), "MC0");
    // A mark made with a property-list name has no dictionary to offer, so callers must expect
    // null here.
    EXPECT_EQ(withName.GetProperties(), nullptr);
    ASSERT_NE(withDictionary.GetProperties(), nullptr);

    // Marks have no extent and are never hit.
    PageElement* hit = nullptr;
    EXPECT_FALSE(mark.HitTest(Math::Point(0, 0), hit));
    EXPECT_TRUE(withName.GetBoundingBox().IsEmpty());
    EXPECT_EQ(mark.GetType(), PageElement::kMarkedPoint);
    EXPECT_EQ(withName.GetType(), PageElement::kMarkedPointWithProperties);
    EXPECT_EQ(span.GetType(), PageElement::kMarkedSequenceWithProperties);
    EXPECT_EQ(BMCElement("X").GetType(), PageElement::kMarkedSequence);
}

TEST(MarkedContentTest, GroupsDrawAndMeasureAsSequences) {
    BMCElement group("Artifact");
    auto* element = new TestElement("e", Box(1, 2, 3, 4));
    group.Append(std::unique_ptr<PageElement>(element));
    EXPECT_EQ(group.GetBoundingBox(), Box(1, 2, 3, 4));
    PageElement* hit = nullptr;
    EXPECT_TRUE(group.HitTest(Math::Point(2, 3), hit));
    // The hit is the element inside, not the group that contains it.
    EXPECT_EQ(hit, element);
    RecordingSurface surface;
    DrawContext context(&surface, Math::Rectangle(), false);
    CancelFlag cancel{false};
    group.Draw(&context, cancel);
    EXPECT_EQ(element->draws, 1);
}

}  // namespace
}  // namespace Core
