/*
 * Writes turned text as VML: one shape type with its geometry, and shapes that refer to it by id.
 * WriteWordArtBlock gathers a block's text and its first run's formatting into a
 * VmlShapeProperties, and GenerateWordArt prints that to the stream the properties were made with.
 * Both generators note the position before they write and cut back to it on a stream failure,
 * which they log and do not pass on; the stream itself stays failed.
 */
#include "convert/word/word_art_exporter.h"

#include <ios>

#include "convert/font_mapper.h"
#include "convert/word/failure_report.h"
#include "convert/word/main_stream.h"
#include "convert/word/vml_shape_properties.h"

namespace Converter::WordConverter {

void WordArtExporter::GenerateWordArtShapeType(WideStream& stream) {
    // On a stream that had already failed this is -1: the write throws, the failure is logged and
    // the rollback does nothing.
    const int64_t start = stream.Tell();
    try {
        // The formulas are numbered from @0. With adj at 10800, @0 is 0, @1 is 21600 and @2 is 0,
        // so @5 and @7 give 0 and @6 and @8 give 21600: the path is two level lines across the
        // whole width, at the top and at the bottom, and the text is fitted between them without a
        // slant.
        stream.Write(
            u"<v:shapetype id=\"_x0000_word_art_shapetype\" \n"
            u"coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
            u"path=\"m@7,l@8,m@5,21600l@6,21600e\">\n"
            u"<v:formulas>\n"
            u"<v:f eqn=\"sum #0 0 10800\"/>\n"
            u"<v:f eqn=\"prod #0 2 1\"/>\n"
            u"<v:f eqn=\"sum 21600 0 @1\"/>\n"
            u"<v:f eqn=\"sum 0 0 @2\"/>\n"
            u"<v:f eqn=\"sum 21600 0 @3\"/>\n"
            u"<v:f eqn=\"if @0 @3 0\"/>\n"
            u"<v:f eqn=\"if @0 21600 @1\"/>\n"
            u"<v:f eqn=\"if @0 0 @2\"/>\n"
            u"<v:f eqn=\"if @0 @4 21600\"/>\n"
            u"<v:f eqn=\"mid @5 @6\"/>\n"
            u"<v:f eqn=\"mid @8 @5\"/>\n"
            u"<v:f eqn=\"mid @7 @8\"/>\n"
            u"<v:f eqn=\"mid @6 @7\"/>\n"
            u"<v:f eqn=\"sum @6 0 @5\"/>\n"
            u"</v:formulas>\n"
            u"<v:path textpathok=\"t\" o:connecttype=\"custom\"\n"
            u"o:connectlocs=\"@9,0;@10,10800;@11,21600;@12,10800\"\n"
            u"o:connectangles=\"270,180,90,0\"/>\n"
            u"<v:textpath on=\"t\" fitshape=\"t\"/>\n"
            u"<v:handles><v:h position=\"#0,bottomRight\" xrange=\"6629,14971\"/>\n"
            u"</v:handles>\n"
            u"<o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/>\n"
            u"</v:shapetype>\n");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"WordArtExporter::GenerateWordArtShapeType()", u"function fail",
                            failure);
        stream.Rollback(start);
    }
}

void WordArtExporter::GenerateWordArt(VmlShapeProperties& properties, const std::u16string& text) {
    WideStream& stream = properties.Stream();
    const VmlAttributes& attributes = properties.Attributes();
    const int64_t start = stream.Tell();
    try {
        stream.WriteLine(u"<v:shape type=\"_x0000_word_art_shapetype\"");
        // A name with no value set is left out: WriteWordArtBlock sets no id, and none is printed.
        stream.WriteLine(
            attributes.Render({u"id", u"fillcolor", u"strokecolor", u"filled", u"stroked"}) +
            properties.RenderStyle(
                {u"mso-position-horizontal-relative", u"mso-position-vertical-relative",
                 u"rotation", u"position", u"left", u"top", u"width", u"height", u"margin-left",
                 u"margin-top", u"margin-right", u"margin-bottom", u"z-index", u"flip"}) +
            u">");
        stream.WriteLine(
            u"<v:textpath " + attributes.Render({u"fitpath", u"trim"}) + u"string=\"" + text +
            u"\" " +
            properties.RenderStyle({u"text-align", u"font-family", u"font-size", u"font-variant",
                                    u"font-style", u"font-weight", u"line-height", u"color"}) +
            u"/>");
        stream.WriteLine(u"</v:shape>");
    } catch (const std::ios_base::failure& failure) {
        ReportStreamFailure(u"WordArtExporter::GenerateWordArt()", u"function fail", failure);
        stream.Rollback(start);
    }
}

void WriteWordArtBlock(WideStream& stream, FontMapper& fonts, const RotatedTextBlock& block,
                       float angle, bool mirrored, int32_t zIndex) {
    // The call of front() below needs at least one run.
    if (block.runs.empty())
        return;
    std::u16string text;
    for (size_t i = 0; i < block.runs.size(); ++i) {
        // The reference is added after escaping, or its ampersand would be escaped too: runs a&b
        // and c give a&amp;b&#xA;c. A raw line feed in an attribute would be read as a space.
        if (i > 0)
            text += u"&#xA;";
        text += EscapeXmlText(block.runs[i].GetText());
    }
    const Preprocessing::TextRun& run = block.runs.front();
    const auto colour = static_cast<int32_t>(run.GetFillColor());
    VmlShapeProperties properties(stream);
    VmlAttributes& attributes = properties.Attributes();
    properties.SetPositioning(2);
    properties.SetRotation(angle);
    // Flipping about both axes amounts to a half turn.
    if (mirrored) {
        properties.SetFlipX();
        properties.SetFlipY();
    }
    properties.SetZIndex(zIndex);
    properties.SetMargins(0, 0, 0, 0);
    attributes.SetFillColor(colour);
    attributes.SetStroke(run.IsStroked());
    attributes.SetFill(run.IsFilled());
    attributes.SetStrokeColor(static_cast<int32_t>(run.GetStrokeColor()));
    attributes.SetFitPath(true);
    attributes.SetTrim(false);
    // The first run's text alone is given to the mapper, so characters in later runs have no say
    // in the family.
    properties.SetFontFamily(fonts.MapRunFamily(run.GetFontName(), run.IsSerif(), run.GetText()));
    properties.SetFontSize(run.GetFontSize());
    properties.SetColor(colour);
    properties.SetTextAlign(0);
    if (run.IsBold())
        properties.SetFontWeight(1);
    if (run.IsItalic())
        properties.SetFontStyle(1);
    const Math::Rectangle& box = block.box;
    // A box of 2, 3, 7.5, 4 becomes left 2, top 3, width 5.5 and height 1, in centimetres.
    properties.SetLocation(box.left, box.top);
    properties.SetSize(box.right - box.left, box.bottom - box.top);
    WordArtExporter::GenerateWordArt(properties, text);
}

}  // namespace Converter::WordConverter
