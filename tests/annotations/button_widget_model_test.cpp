// Widget appearances and button widgets on small forms: DA resolved from the widget, the field
// or the form and written back, the appearance form's box and matrix, backgrounds and borders
// in the five styles, captions, check glyphs and icons, the states of check boxes, radio
// buttons and push buttons, and what bad entries give.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/forms/appearance_dictionary.h"
#include "engine/forms/border_style.h"
#include "engine/forms/button_widget_annotation.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/text_object.h"
#include "engine/page/elements/vector_image.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/colour/color.h"
#include "engine/render/colour/resource.h"
#include "engine/syntax/parser/test_pdf_builder.h"
#include "tests/annotations/widget_form_fixture.h"

namespace {

using namespace Core;
using AnnotationTesting::Syntax;

// A form with Helvetica in its default resources.
constexpr const char* kForm =
    "<< /Fields [10 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv 6 0 R >> >> >>";
// Helvetica is one of the standard 14 fonts, so the dictionary can do without widths, descriptor
// and font file.
constexpr const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// Opens a small form from a map of object texts and looks into the appearances that its widgets
// build. The tests rely on one layout: element 0 of an appearance's content is the frame, and
// bevel bands, underline, icon and caption come after it. The helpers hand out references into
// forms that the elements own, so the widget or the element has to be held while they are used.
class ButtonWidgetTest : public AnnotationTesting::WidgetFormTest {
protected:
    // Object 10 is a field merged with its widget; `more` adds or replaces objects.
    std::shared_ptr<ButtonWidgetAnnotation> Button(const std::string& widget,
                                                   std::map<uint32_t, std::string> more = {}) {
        // emplace leaves a key alone that is there already. An object 5, 6 or 10 passed in `more`
        // therefore wins over the default, which is how a test swaps in its own form or font.
        more.emplace(10, widget);
        more.emplace(5, kForm);
        more.emplace(6, kHelvetica);
        Open(more);
        // Null when the widget is missing or of another kind than a button, so a test can check
        // for that before it goes on.
        return std::dynamic_pointer_cast<ButtonWidgetAnnotation>(Widget(10));
    }
    // A push button of the entries on Rect [0 0 100 20] unless they give a Rect.
    std::shared_ptr<ButtonWidgetAnnotation> Push(const std::string& entries,
                                                 std::map<uint32_t, std::string> more = {}) {
        // The default is added only if the entries have no Rect, since the dictionary would
        // otherwise carry the key twice.
        const std::string rect =
            entries.find("/Rect") == std::string::npos ? "/Rect [0 0 100 20] " : "";
        // 65536 is the push button flag of /Ff. Without it a /Btn field is a check box or a radio
        // button, with states instead of captions.
        return Button("<< /Subtype /Widget /FT /Btn /Ff 65536 /T (b) " + rect + entries + " >>",
                      std::move(more));
    }

    static XObjectForm& FormOf(const std::shared_ptr<RasterImage>& element) {
        EXPECT_NE(element, nullptr);
        return static_cast<XObjectForm&>(*element->GetXObject());
    }
    static PageElementSequence& Content(const std::shared_ptr<RasterImage>& element) {
        return *FormOf(element).GetContent();
    }
    // For a push button the state is the empty string; check boxes and radio buttons use "Off" and
    // the name of their on state.
    static std::shared_ptr<RasterImage> Normal(WidgetAnnotation& widget, const std::string& state) {
        return widget.GetAppearances().GetNormal(state);
    }
    // The content operators of the appearance.
    std::string Written(const std::shared_ptr<RasterImage>& element) {
        // Writes the elements out anew with the form's own resources, so the tests compare the
        // operators of the current content and not stream data read from the file.
        XObjectForm& form = FormOf(element);
        CMemory_Output_Buffer out(256);
        ContentWriteContext context;
        form.GetContent()->WriteContent(out, *form.GetResources(), context, file_->File());
        return out.GetString();
    }
    // The cast to a reference throws when the element at the index is no path, so a changed
    // element order fails the test at once.
    static const VectorImage& Path(const std::shared_ptr<RasterImage>& element, size_t index) {
        return dynamic_cast<const VectorImage&>(*Content(element).GetChild(index));
    }
    // Finds the first text object wherever it stands in the content, as an icon may come before
    // it. Null means that no caption or glyph was drawn, which is what the checks on "Off" look
    // for.
    static const TextObject* Text(const std::shared_ptr<RasterImage>& element) {
        PageElementSequence& content = Content(element);
        for (size_t i = 0; i < content.size(); ++i) {
            if (auto* text = dynamic_cast<const TextObject*>(content.GetChild(i)))
                return text;
        }
        return nullptr;
    }
    // Reads the first component, which is the whole colour for a gray. The -1 for a missing colour
    // lies outside the range 0 to 1 and cannot match an expected shade.
    static float Gray(const std::shared_ptr<Color>& color) {
        EXPECT_NE(color, nullptr);
        return color == nullptr ? -1.0f : color->GetComponents().at(0);
    }
};

TEST_F(ButtonWidgetTest, DefaultAppearanceComesFromTheWidgetTheFieldOrTheForm) {
    struct Case {
        const char* name;
        std::map<uint32_t, std::string> objects;
        uint32_t widget;
        const char* font;
        float size;
        std::vector<float> colour;
    };
    // Size and colour differ from case to case so that they give away the source of the DA. In the
    // first case the form also has a DA, with size 0, and the widget's 12 has to win over it.
    const Case cases[] = {
        {"the widget's",
         {{10,
           "<< /Subtype /Widget /FT /Btn /Ff 65536 /T (b) /Rect [0 0 50 20] "
           "/DA (0 g /Helv 12 Tf) >>"}},
         10,
         "Helv",
         12,
         {0}},
        {"the field's",
         {{10, "<< /FT /Btn /Ff 65536 /T (f) /DA (1 0 0 rg /Helv 9 Tf) /Kids [11 0 R 12 0 R] >>"},
          {11, "<< /Subtype /Widget /Rect [0 0 50 20] /Parent 10 0 R >>"},
          {12, "<< /Subtype /Widget /Rect [0 30 50 50] /Parent 10 0 R >>"}},
         11,
         "Helv",
         9,
         {1, 0, 0}},
        {"the form's",
         {{10, "<< /Subtype /Widget /FT /Btn /Ff 65536 /T (b) /Rect [0 0 50 20] >>"},
          {5,
           "<< /Fields [10 0 R] /DA (0 0 1 rg /Helv 7 Tf) /DR << /Font << /Helv 6 0 R >> >> >>"}},
         10,
         "Helv",
         7,
         {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<uint32_t, std::string> objects = c.objects;
        // A case that brings its own form object keeps it, because emplace does not replace. The
        // font is assigned outright, as every case needs the same one.
        objects.emplace(5, kForm);
        objects[6] = kHelvetica;
        Open(objects);
        const auto widget = Widget(c.widget);
        ASSERT_NE(widget, nullptr);
        // Resolved means more than parsed: the name after Tf was also found as a font, here
        // through the form's /DR, which the check on GetFont confirms.
        EXPECT_TRUE(widget->IsDefaultAppearanceResolved());
        EXPECT_EQ(widget->GetTextState().font.name, c.font);
        EXPECT_NE(widget->GetFont(), nullptr);
        EXPECT_EQ(widget->GetFontSize(), c.size);
        ASSERT_NE(widget->GetTextGraphics().fillColor, nullptr);
        // The number of components follows the operator: one for "g", three for "rg".
        EXPECT_EQ(widget->GetTextGraphics().fillColor->GetComponents(), c.colour);
    }
}

TEST_F(ButtonWidgetTest, SavingRegeneratesDaAndMovesItOntoAFieldOfOneWidget) {
    // Merged with its field: the regenerated DA stands in the one dictionary.
    auto merged = Push("/DA (0 g /Helv 12 Tf)");
    merged->Save(nullptr, nullptr);
    // The numbers come back with a decimal point, 12 as 12.0, which shows that the string was
    // built from the parsed state and not copied.
    EXPECT_EQ(Syntax(Stored(10)->GetObject("DA")), "(0.0 g /Helv 12.0 Tf)");

    // A field of one widget takes DA, and at the form's save the widget's dictionary.
    Open({{5, kForm},
          {6, kHelvetica},
          {10, "<< /FT /Btn /Ff 65536 /T (f) /Kids [11 0 R] >>"},
          {11,
           "<< /Subtype /Widget /Rect [0 0 50 20] /Parent 10 0 R /DA (0 0 1 rg /Helv 7 Tf) >>"}});
    // The DA moves in two steps. Saving the widget takes it off object 11 and marks the field as
    // changed; saving the form then folds the field into its one widget, so object 11 ends up with
    // DA and T and without Parent. Between the two saves object 11 has no DA.
    auto single = Widget(11);
    single->Save(nullptr, nullptr);
    EXPECT_EQ(Stored(11)->GetObject("DA"), nullptr);
    EXPECT_TRUE(single->GetFormField()->IsChanged());
    form_->Save();
    EXPECT_EQ(Syntax(Stored(11)->GetObject("DA")), "(0.0 0.0 1.0 rg /Helv 7.0 Tf)");
    EXPECT_EQ(Syntax(Stored(11)->GetObject("T")), "(f)");
    EXPECT_EQ(Stored(11)->GetObject("Parent"), nullptr);

    // Two widgets: each keeps its own.
    Open({{5, kForm},
          {6, kHelvetica},
          {10, "<< /FT /Btn /Ff 65536 /T (f) /DA (0 g /Helv 9 Tf) /Kids [11 0 R 12 0 R] >>"},
          {11, "<< /Subtype /Widget /Rect [0 0 50 20] /Parent 10 0 R >>"},
          {12, "<< /Subtype /Widget /Rect [0 30 50 50] /Parent 10 0 R >>"}});
    // The widget inherits 9 from the field and is set to 11. As the field has a second widget, the
    // new DA goes into object 11 and not into the field, where it would change the other widget
    // too.
    auto first = Widget(11);
    first->SetFontSize(11);
    first->Save(nullptr, nullptr);
    EXPECT_EQ(Syntax(Stored(11)->GetObject("DA")), "(0.0 g /Helv 11.0 Tf)");
    // Still in its source spelling, "0 g" and not "0.0 g", so the field's string was not even
    // written again.
    EXPECT_EQ(Syntax(Stored(10)->GetObject("DA")), "(0 g /Helv 9 Tf)");

    // A DA without a font names Helvetica, entered into the form's default resources.
    Open({{5, "<< /Fields [10 0 R] >>"},
          {10, "<< /Subtype /Widget /FT /Btn /Ff 65536 /T (b) /Rect [0 0 50 20] /DA (1 g) >>"}});
    // The DA sets a white fill but no font, and the form has neither DA nor DR to fall back on.
    // The colour is kept, while the font name and the size 0 are filled in on saving.
    auto bare = Widget(10);
    bare->Save(nullptr, nullptr);
    EXPECT_EQ(Syntax(Stored(10)->GetObject("DA")), "(1.0 g /Helv 0.0 Tf)");
    EXPECT_TRUE(form_->HasDefaultFont("Helv"));
}

TEST_F(ButtonWidgetTest, ATurnedWidgetsFormIsTurnedAndMapsOntoRect) {
    // Turned by 90 degrees, the form is laid out with the sides of Rect exchanged: Rect is 100 by
    // 20, the box 20 by 100. Captions and borders can then be built as for an upright widget, and
    // the matrices do the turning.
    const auto widget = Push("/Rect [10 20 110 40] /MK << /R 90 /BC [0] >>");
    XObjectForm& form = FormOf(Normal(*widget, ""));
    EXPECT_FLOAT_EQ(form.GetBBox().Width(), 20);
    EXPECT_FLOAT_EQ(form.GetBBox().Height(), 100);
    // The form matrix turns the box back to lie as Rect does.
    Math::Rectangle turned = form.GetBBox();
    // Transforms the rectangle in place, hence the copy of the box.
    form.matrix.TransformRectangle(turned);
    EXPECT_NEAR(turned.Width(), 100, 1e-4);
    EXPECT_NEAR(turned.Height(), 20, 1e-4);
    Math::Rectangle placed(0, 100, 20, 0);
    // Starts from the upright 20 by 100 box at the origin, which must land on Rect, x from 10 to
    // 110 and y from 20 to 40. The checks take the smaller and larger edge because a turn may
    // exchange left with right or top with bottom.
    widget->GetWidgetMatrix().TransformRectangle(placed);
    EXPECT_NEAR(std::min(placed.left, placed.right), 10, 1e-4);
    EXPECT_NEAR(std::max(placed.left, placed.right), 110, 1e-4);
    EXPECT_NEAR(std::min(placed.top, placed.bottom), 20, 1e-4);
    EXPECT_NEAR(std::max(placed.top, placed.bottom), 40, 1e-4);
    // Unturned, the matrix is the move to Rect's corner.
    const Math::Matrix plain = Push("/Rect [10 20 110 40]")->GetWidgetMatrix();
    EXPECT_FLOAT_EQ(plain.a(), 1);
    EXPECT_FLOAT_EQ(plain.d(), 1);
    EXPECT_FLOAT_EQ(plain.e(), 10);
    EXPECT_FLOAT_EQ(plain.f(), 20);
}

TEST_F(ButtonWidgetTest, BackgroundsAndBordersFollowTheStyles) {
    struct Case {
        const char* name;
        const char* entries;
        size_t elements;
        int32_t paint;
        float width;
        const char* rectangle;  // the frame's "re" as written
    };
    // A stroke runs along the middle of its line, so the frame is moved in by half the width: W 2
    // on 100 by 20 gives "1 1 98 18". The width is limited to half the shorter side, 3 becoming 2
    // on a height of 4. Without BC, and for an underline, the frame has no line, so its width is 0
    // and it covers the whole box.
    const Case cases[] = {
        {"solid", "/MK << /BC [1 0 0] /BG [1] >> /BS << /W 2 /S /S >>", 1, VectorImage::FillStroke,
         2, "1.0 1.0 98.0 18.0 re"},
        {"stroke only", "/MK << /BC [0] >> /BS << /W 1 >>", 1, VectorImage::Stroke, 1,
         "0.5 0.5 99.0 19.0 re"},
        {"border 3 on a height of 4", "/Rect [0 0 100 4] /MK << /BC [0] >> /BS << /W 3 >>", 1,
         VectorImage::Stroke, 2, "1.0 1.0 98.0 2.0 re"},
        {"beveled", "/MK << /BC [0] /BG [1] >> /BS << /W 1 /S /B >>", 3, VectorImage::FillStroke, 1,
         "0.5 0.5 99.0 19.0 re"},
        {"underline with BG", "/MK << /BC [0] /BG [1] >> /BS << /W 2 /S /U >>", 2,
         VectorImage::Fill, 0, "0.0 0.0 100.0 20.0 re"},
        {"underline without BG", "/MK << /BC [0] >> /BS << /W 2 /S /U >>", 2, VectorImage::None, 0,
         "0.0 0.0 100.0 20.0 re"},
        {"no BC", "/MK << /BG [1] >> /BS << /W 2 >>", 1, VectorImage::Fill, 0,
         "0.0 0.0 100.0 20.0 re"},
        {"nothing", "/BS << /W 2 >>", 1, VectorImage::None, 0, "0.0 0.0 100.0 20.0 re"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget = Push(c.entries);
        const std::shared_ptr<RasterImage> normal = Normal(*widget, "");
        // One element is the frame alone, two are frame and underline, three are frame and the two
        // bevel bands. With nothing to paint the frame is still there, with the paint operation
        // None, so the later elements keep their index.
        ASSERT_EQ(Content(normal).size(), c.elements);
        const VectorImage& frame = Path(normal, 0);
        EXPECT_EQ(frame.GetPaintOperation(), c.paint);
        EXPECT_EQ(frame.params.lineWidth, c.width);
        EXPECT_NE(Written(normal).find(c.rectangle), std::string::npos) << Written(normal);
    }
}

TEST_F(ButtonWidgetTest, BevelBandsUnderlinesAndDashes) {
    // The border takes the outer 1 unit and the bevel the next one. On a box of 100 by 20 the
    // outer edge of the bands therefore runs from 1 to 99 and 1 to 19, the inner edge from 2 to 98
    // and 2 to 18.
    const auto beveled = Push("/MK << /BC [0] >> /BS << /W 1 /S /B >>");
    const auto bevel = Normal(*beveled, "");
    EXPECT_EQ(Gray(Path(bevel, 1).params.fillColor), 0.75f);  // left and top
    EXPECT_EQ(Gray(Path(bevel, 2).params.fillColor), 0.5f);   // bottom and right
    EXPECT_EQ(Path(bevel, 1).GetPaintOperation(), VectorImage::Fill);
    // The upper band runs one unit inside the border from the lower left up and across.
    EXPECT_NE(Written(bevel).find("1.0 1.0 m\n1.0 19.0 l\n99.0 19.0 l\n98.0 18.0 l\n2.0 18.0 l\n"
                                  "2.0 2.0 l"),
              std::string::npos)
        << Written(bevel);
    // Inset uses the same two shades as beveled with their places exchanged, the darker one now at
    // the left and top.
    const auto inset = Normal(*Push("/MK << /BC [0] >> /BS << /W 1 /S /I >>"), "");
    EXPECT_EQ(Gray(Path(inset, 1).params.fillColor), 0.5f);
    EXPECT_EQ(Gray(Path(inset, 2).params.fillColor), 0.75f);

    // The line lies at y 1, half its width of 2 above the lower edge, so that the stroke fills 0
    // to 2 and none of it falls outside the box.
    const auto underline = Normal(*Push("/MK << /BC [1 0 0] /BG [1] >> /BS << /W 2 /S /U >>"), "");
    const VectorImage& line = Path(underline, 1);
    EXPECT_EQ(line.GetPaintOperation(), VectorImage::Stroke);
    EXPECT_EQ(line.params.lineWidth, 2);
    EXPECT_NE(Written(underline).find("0.0 1.0 m\n100.0 1.0 l"), std::string::npos);

    // The D inside BS is the dash array and the D after S the dashed style; the array has no place
    // for a phase, which stays 0.
    const auto dashed = Normal(*Push("/MK << /BC [0] >> /BS << /W 1 /S /D /D [3] >>"), "");
    EXPECT_EQ(Path(dashed, 0).params.dashArray, std::vector<float>{3});
    EXPECT_EQ(Path(dashed, 0).params.dashPhase, 0);
    // Without BS the Border array's dashes and phase.
    const auto bordered = Normal(*Push("/MK << /BC [0] >> /Border [0 0 1 [2 1]]"), "");
    // The dashes are the fourth element of the Border array, after the two corner radii and the
    // width.
    EXPECT_EQ(Path(bordered, 0).params.dashArray, (std::vector<float>{2, 1}));
    EXPECT_EQ(Path(bordered, 0).params.dashPhase, 0);
}

TEST_F(ButtonWidgetTest, PushButtonsShowTheirCaptionsInEveryAppearance) {
    // Without highlighting by push, only the normal appearance; the caption centred.
    const auto plain = Push("/MK << /CA (OK) /BC [0] >> /BS << /W 1 >>");
    // A push button has one state, named by the empty string, and its maps use the same key.
    EXPECT_EQ(plain->GetStateNames(), std::set<std::string>{""});
    EXPECT_EQ(plain->GetAppearanceState(), "");
    // Without /H /P the rollover and down maps stay empty and are not filled with copies of the
    // normal appearance.
    EXPECT_EQ(plain->GetAppearances().GetMap(AppearanceDictionary::kRollover).size(), 0u);
    EXPECT_EQ(plain->GetAppearances().GetMap(AppearanceDictionary::kDown).size(), 0u);
    const TextObject* text = Text(Normal(*plain, ""));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->GetRuns().size(), 1u);
    const Math::Rectangle box = text->GetRuns()[0]->GetBoundingBox();
    // The middle of a 100 by 20 box is (50, 10). The half unit of tolerance leaves room for the
    // measure of the glyphs.
    EXPECT_NEAR((box.left + box.right) / 2, 50, 0.5);
    EXPECT_NEAR((box.top + box.bottom) / 2, 10, 0.5);
    EXPECT_NE(text->GetClipping(), nullptr);
    // Size 0: the content box's height (20 - 2 x 2), kept since it fits.
    EXPECT_EQ(text->GetRuns()[0]->GetTextState().font.size, 16);
    // The same object is expected, not just an equal one: the current appearance is looked up in
    // the normal map by the current state.
    EXPECT_EQ(plain->GetAppearance(), Normal(*plain, ""));

    // With push highlighting, rollover and down appearances; AC empty: down shows RC.
    const auto pushed =
        Push("/H /P /MK << /CA (Normal) /RC (Over) /BC [0] >> /BS << /W 1 /S /B >>");
    // The caption of the down appearance comes from AC, and from RC when AC is missing, as it is
    // here. The button below has all three captions and shows its AC.
    const auto down = pushed->GetAppearances().GetDown("");
    ASSERT_NE(down, nullptr);
    ASSERT_NE(pushed->GetAppearances().GetRollover(""), nullptr);
    EXPECT_NE(Written(Normal(*pushed, "")).find("(Normal)"), std::string::npos);
    EXPECT_NE(Written(down).find("(Over)"), std::string::npos) << Written(down);
    // Pressed, the bevel is inset; the widget's style is beveled still.
    EXPECT_EQ(Gray(Path(Normal(*pushed, ""), 1).params.fillColor), 0.75f);
    EXPECT_EQ(Gray(Path(down, 1).params.fillColor), 0.5f);
    // The style is exchanged for the down appearance alone. If it stayed exchanged afterwards, the
    // widget would be saved as inset and the next build would start from the wrong style.
    EXPECT_EQ(pushed->GetBorderStyleCode(), BorderStyle::Beveled);
    const auto withDown = Push("/H /P /MK << /CA (N) /RC (R) /AC (D) >>");
    EXPECT_NE(Written(withDown->GetAppearances().GetDown("")).find("(D)"), std::string::npos);
}

TEST_F(ButtonWidgetTest, CheckBoxesAndRadioButtonsShowZapfDingbatsGlyphs) {
    struct Case {
        const char* name;
        const char* entries;
        const char* glyph;
    };
    // Without CA a check box shows "4" and a radio button "l". A longer CA counts with its first
    // character, "uvw" giving "u". The flags 49152 are the radio flag 32768 together with 16384,
    // which keeps a click from switching the button off.
    const Case cases[] = {
        {"check box", "/MK << /BC [0] >>", "(4)"},
        {"check box with CA", "/MK << /BC [0] /CA (8) >>", "(8)"},
        {"check box with a long CA", "/MK << /BC [0] /CA (uvw) >>", "(u)"},
        {"radio button", "/Ff 49152 /MK << /BC [0] >>", "(l)"},
        {"radio button with CA", "/Ff 49152 /MK << /BC [0] /CA (n) >>", "(n)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget =
            Button(std::string("<< /Subtype /Widget /FT /Btn /T (c) /Rect [0 0 20 20] ") +
                   c.entries + " >>");
        ASSERT_NE(widget, nullptr);
        // Without states nothing is built; the state falls back to "Off".
        EXPECT_EQ(widget->GetAppearanceState(), "Off");
        // Naming the on state creates "Off" and "Yes" and builds their appearances, so everything
        // checked below exists from this call on.
        widget->SetOnStateName("Yes");
        EXPECT_EQ(widget->GetStateNames(), (std::set<std::string>{"Off", "Yes"}));
        // "Off": the background and border only.
        EXPECT_EQ(Text(Normal(*widget, "Off")), nullptr);
        // The one element is the frame, which shows that no empty text object is left behind for
        // the missing glyph.
        EXPECT_EQ(Content(Normal(*widget, "Off")).size(), 1u);
        const std::shared_ptr<RasterImage> on = Normal(*widget, "Yes");
        const std::string written = Written(on);
        EXPECT_NE(written.find(std::string(c.glyph) + "Tj"), std::string::npos) << written;
        // The DA names Helvetica, but the glyph codes mean check marks and bullets in ZapfDingbats
        // alone. The resources must hold that font and no other, and the repository's own object
        // for it, not a second one.
        const PageResources::Table& fonts = FormOf(on).GetResources()->GetTable(Resource::kFont);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts.begin()->second, file_->Repository()->GetZapfDingbatsFont());
        // Size 0 starts at the content box height (20 - 2 x 2) and shrinks until it fits.
        const TextObject* text = Text(on);
        ASSERT_NE(text, nullptr);
        const CPhrase& glyph = *text->GetRuns()[0];
        // The font size reads 16 for every glyph, also for one that had to shrink. Whether the
        // glyph fits is therefore judged by the bounding box of the run below.
        EXPECT_EQ(glyph.GetTextState().font.size, 16);
        const Math::Rectangle box = glyph.GetBoundingBox();
        EXPECT_LE(box.Width(), 16.01f);
        EXPECT_LE(box.Height(), 16.01f);
        EXPECT_NEAR((box.left + box.right) / 2, 10, 0.05);
        EXPECT_NEAR((box.top + box.bottom) / 2, 10, 0.05);
    }
    // A size that fits is kept and never enlarged.
    const auto small = Button(
        "<< /Subtype /Widget /FT /Btn /T (c) /Rect [0 0 20 20] /DA (0 g /Helv 6 Tf) "
        "/AP << /N << /Yes 20 0 R /Off 20 0 R >> >> /AS /Yes >>",
        {{20, Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 20 20]", "")}});
    // The appearances read from the file are empty streams. Without this call "Yes" would still
    // hold one of them and there would be no text to look at.
    small->UpdateAppearance();
    const TextObject* text = Text(Normal(*small, "Yes"));
    ASSERT_NE(text, nullptr);
    // A matrix scale of 1 together with the size 6 rules out both ways of enlarging the glyph,
    // although the content box would have room for 16.
    EXPECT_EQ(text->GetRuns()[0]->params.ctm.a(), 1);
    EXPECT_EQ(text->GetRuns()[0]->GetTextState().font.size, 6);
}

TEST_F(ButtonWidgetTest, ClicksMoveThroughTheStates) {
    struct Case {
        const char* name;
        const char* flags;
        std::vector<std::string> states;  // after each click
    };
    // A check box goes back and forth between its two states. A radio button stays on when clicked
    // again, and so does a button with the flag 16384 alone. A push button has nothing to switch
    // to.
    const Case cases[] = {
        {"check box", "", {"Yes", "Off", "Yes"}},
        {"radio button", "/Ff 49152", {"Yes", "Yes", "Yes"}},
        {"no toggle to off", "/Ff 16384", {"Yes", "Yes"}},
        {"push button", "/Ff 65536", {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto widget =
            Button(std::string("<< /Subtype /Widget /FT /Btn /T (c) /Rect [0 0 20 20] ") + c.flags +
                       " /AP << /N << /Yes 20 0 R /Off 20 0 R >> >> /AS /Off >>",
                   {{20, Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 20 20]", "")}});
        // All cases share one dictionary whose AS is "Off", a state that push buttons do not have,
        // so this one is put into the empty state before the first click. The flags are compared
        // as a std::string because comparing the pointers would compare addresses.
        if (std::string(c.flags) == "/Ff 65536")
            widget->SetAppearanceState("");
        // The clicks act on the same widget one after the other, so each expected state is also
        // the start of the next click.
        for (const std::string& expected : c.states) {
            widget->ToggleState();
            EXPECT_EQ(widget->GetAppearanceState(), expected);
            // The state and the appearance shown have to change together.
            EXPECT_EQ(widget->GetAppearance(), Normal(*widget, expected));
        }
    }
    // Renaming the on state renames a state that is on.
    const auto box = Button(
        "<< /Subtype /Widget /FT /Btn /T (c) /Rect [0 0 20 20] "
        "/AP << /N << /Yes 20 0 R /Off 20 0 R >> >> /AS /Yes >>",
        {{20, Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 20 20]", "")}});
    // The on state is the name in the appearances that is not "Off".
    EXPECT_EQ(box->GetOnStateName(), "Yes");
    box->SetOnStateName("On");
    // The box was on when its state was renamed, so the current state has to follow. Left at
    // "Yes", it would name a state that is no longer in the maps and no appearance would be found.
    EXPECT_EQ(box->GetAppearanceState(), "On");
    EXPECT_EQ(box->GetStateNames(), (std::set<std::string>{"Off", "On"}));
    EXPECT_NE(box->GetAppearance(), nullptr);
}

TEST_F(ButtonWidgetTest, CaptionPositionsAndIconFits) {
    const std::map<uint32_t, std::string> icon = {
        {30,
         Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 10 10]", "0 g 0 0 10 10 re f")}};
    // Counts by element type and not by index, as icon and caption come in varying numbers and the
    // frame is present in each case.
    const auto count = [&](const std::shared_ptr<RasterImage>& element, int32_t type) {
        size_t found = 0;
        PageElementSequence& content = Content(element);
        for (size_t i = 0; i < content.size(); ++i)
            found += content.GetChild(i)->GetType() == type ? 1 : 0;
        return found;
    };
    struct Case {
        const char* entries;
        size_t icons;
        size_t texts;
    };
    // TP 0 shows the caption alone, TP 1 the icon alone, 2 and 6 show both. The value 7 lies
    // outside the defined range of 0 to 6 and shows neither. In the last case TP asks for the icon
    // alone but there is none, so the caption is shown instead.
    const Case cases[] = {
        {"/MK << /CA (A) /I 30 0 R /TP 0 >>", 0, 1}, {"/MK << /CA (A) /I 30 0 R /TP 1 >>", 1, 0},
        {"/MK << /CA (A) /I 30 0 R /TP 2 >>", 1, 1}, {"/MK << /CA (A) /I 30 0 R /TP 6 >>", 1, 1},
        {"/MK << /CA (A) /I 30 0 R /TP 7 >>", 0, 0}, {"/MK << /CA (A) /TP 1 >>", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        const auto normal = Normal(*Push(c.entries, icon), "");
        EXPECT_EQ(count(normal, PageElement::kRasterImage), c.icons);
        EXPECT_EQ(count(normal, PageElement::kTextObject), c.texts);
    }
    // SW B with a smaller icon: its own size, centred in the content box (1, 1, 99, 19).
    const auto kept = Normal(*Push("/MK << /I 30 0 R /TP 1 /IF << /SW /B >> >>", icon), "");
    // Child 0 is the frame and child 1 the icon. The reference points into `kept`, which has to
    // stay a named variable because the widget that built it is gone after the statement above.
    const auto& image = dynamic_cast<const RasterImage&>(*Content(kept).GetChild(1));
    EXPECT_EQ(image.params.ctm.a(), 1);
    EXPECT_EQ(image.params.ctm.d(), 1);
    // The content box has its middle at (50, 10), and the icon of 10 by 10 starts half its size
    // before that, at (45, 5). Scale down or not at all is what SW B means, and the icon is
    // smaller than the box.
    EXPECT_FLOAT_EQ(image.params.ctm.e(), 45);
    EXPECT_FLOAT_EQ(image.params.ctm.f(), 5);
    EXPECT_NE(image.params.clipping, nullptr);
    // SW A, proportional: scaled by the smaller ratio (18 / 10), placed by A.
    const auto scaled =
        Normal(*Push("/MK << /I 30 0 R /TP 1 /IF << /SW /A /A [0 0] >> >>", icon), "");
    const auto& grown = dynamic_cast<const RasterImage&>(*Content(scaled).GetChild(1));
    // The ratios are 98 / 10 = 9.8 across and 18 / 10 = 1.8 up. Taking the larger one would push
    // the icon out of the box in height.
    EXPECT_FLOAT_EQ(grown.params.ctm.a(), 1.8f);
    EXPECT_FLOAT_EQ(grown.params.ctm.d(), 1.8f);
    // With A [0 0] none of the space left over goes to the left or below, so the icon sits in the
    // lower left corner of the content box, at (1, 1). The middle would be A [0.5 0.5].
    EXPECT_FLOAT_EQ(grown.params.ctm.e(), 1);
    EXPECT_FLOAT_EQ(grown.params.ctm.f(), 1);
}

TEST_F(ButtonWidgetTest, ARoundRadioButtonKeepsItsLineInsideTheBox) {
    struct Case {
        const char* rect;
        const char* border;
        float width;
    };
    // The line is limited to half the shorter side, as for rectangular borders: 8 becomes 5 on 20
    // by 10 and 3 on 6 by 10, while 3 fits on 20 by 20. A wider line would leave the circle a
    // negative radius.
    const Case cases[] = {{"[0 0 20 20]", "3", 3}, {"[0 0 20 10]", "8", 5}, {"[0 0 6 10]", "8", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect);
        const auto widget =
            Button(std::string("<< /Subtype /Widget /FT /Btn /Ff 49152 /T (r) /Rect ") + c.rect +
                   " /MK << /BC [0] /BG [1] >> /BS << /S /B /W " + c.border + " >> >>");
        // The widget comes without appearances, so the state has to be named before there is a
        // normal appearance to look at.
        widget->SetOnStateName("a");
        const auto normal = Normal(*widget, "a");
        const VectorImage& circle = Path(normal, 0);
        EXPECT_EQ(circle.GetPaintOperation(), VectorImage::FillStroke);
        EXPECT_EQ(circle.params.lineWidth, c.width);
        // The circle is four curves; the bevel adds the two half rings.
        EXPECT_EQ(Gray(Path(normal, 1).params.fillColor), 0.75f);
        EXPECT_EQ(Gray(Path(normal, 2).params.fillColor), 0.5f);
        // Looks for the curve operator at the end of a line, which a frame drawn as a rectangle
        // would not have.
        EXPECT_NE(Written(normal).find(" c\n"), std::string::npos);
    }
}

TEST_F(ButtonWidgetTest, BadEntriesGiveDefaultsAndFiniteNumbers) {
    // DA that does not parse: the defaults, no exception.
    const auto unparsed = Push("/DA (12 /F1 Tf x y) /MK << /CA (A) >>");
    ASSERT_NE(unparsed, nullptr);
    EXPECT_TRUE(unparsed->GetTextState().font.name.empty());
    EXPECT_NE(Text(Normal(*unparsed, "")), nullptr);

    // MK /I naming no stream: no icon, the caption alone.
    const auto noIcon = Push("/MK << /CA (A) /I 30 0 R /TP 1 >>", {{30, "<< /BBox [0 0 1 1] >>"}});
    EXPECT_EQ(noIcon->GetIcon(0), nullptr);
    EXPECT_NE(Text(Normal(*noIcon, "")), nullptr);

    // An icon without width and an empty caption are not scaled: no number is infinite.
    const auto flat = Push(
        "/MK << /CA () /I 30 0 R /TP 6 /IF << /SW /A /S /A >> >>",
        {{30, Testing::PdfBuilder::Stream("/Subtype /Form /BBox [0 0 0 10]", "0 g 0 0 1 1 re f")}});
    ASSERT_NE(flat->GetIcon(0), nullptr);
    const std::string written = Written(Normal(*flat, ""));
    // Looks for the spellings that a number which is not finite would have in the written
    // operators.
    for (const char* bad : {"nan", "inf", "NaN", "Inf"})
        EXPECT_EQ(written.find(bad), std::string::npos) << written;
    // The matrix is also checked directly, so a bad value shows even if the writer spells it in
    // some other way.
    const auto& image = dynamic_cast<const RasterImage&>(*Content(Normal(*flat, "")).GetChild(1));
    for (float value :
         {image.params.ctm.a(), image.params.ctm.d(), image.params.ctm.e(), image.params.ctm.f()})
        EXPECT_TRUE(std::isfinite(value));

    // A widget whose field is gone keeps its appearance.
    auto orphan = Push("/MK << /CA (A) >>");
    const std::shared_ptr<RasterImage> before = orphan->GetAppearance();
    // Destroying the form takes its fields along. The widget does not keep its field alive and
    // gets null from GetFormField from here on.
    form_.reset();
    ASSERT_EQ(orphan->GetFormField(), nullptr);
    orphan->UpdateAppearance();
    // The same pointer as before means that the update left the old appearance in place and did
    // not rebuild it without the field's data.
    EXPECT_EQ(orphan->GetAppearance(), before);
}

}  // namespace
