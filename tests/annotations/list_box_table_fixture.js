// mutool run list_box_table_fixture.js OUT CASES: a page 260 by 380 points holding one list
// box a case. CASES is JSON, a list of {name, font, size, options, values, indices, rect}:
// font "Helv" is Helvetica in WinAnsi; "DejaVu" is DejaVu Sans with the ascent and descent of
// its face; "DejaVuBox" the same face with ascent and descent 0, as LibreOffice writes them, so
// that readers take the font's box instead; none is embedded. Fields with several
// values allow several; none asks readers to build appearances of their own.
var out = scriptArgs[0];
var cases = JSON.parse(scriptArgs[1]);
var doc = new PDFDocument();
doc.insertPage(-1, doc.addPage([0, 0, 260, 380], 0, {}, ""));
var page = doc.findPage(0);
// DejaVu Sans as LibreOffice names it, not embedded: its widths of the codes 32 to 126 as
// LibreOffice writes them, its box, and its ascent and descent (those of its hhea table) or 0.
var widths = [
    317, 400, 459, 837, 636, 950, 779, 274, 390, 390, 500, 837, 317, 360, 317, 336,
    636, 636, 636, 636, 636, 636, 636, 636, 636, 636, 336, 336, 837, 837, 837, 530,
    1000, 684, 686, 698, 770, 631, 575, 774, 751, 294, 294, 655, 557, 862, 748, 787,
    603, 787, 694, 634, 610, 731, 684, 988, 685, 610, 685, 390, 336, 390, 837, 500,
    500, 612, 634, 549, 634, 615, 352, 634, 633, 277, 277, 579, 277, 974, 633, 611,
    634, 634, 411, 520, 392, 633, 591, 817, 591, 591, 524, 636, 336, 636, 837];
function dejavu(ascent, descent) {
    return doc.addObject({
        Type: "Font", Subtype: "TrueType", BaseFont: "DejaVuSans", Encoding: "WinAnsiEncoding",
        FirstChar: 32, LastChar: 126, Widths: widths,
        FontDescriptor: doc.addObject({
            Type: "FontDescriptor", FontName: "DejaVuSans", Flags: 32, ItalicAngle: 0,
            StemV: 80, CapHeight: 729, Ascent: ascent, Descent: descent,
            FontBBox: [-1020, -462, 1792, 1232]
        })
    });
}
var fonts = {
    Helv: doc.addObject({Type: "Font", Subtype: "Type1", BaseFont: "Helvetica",
                         Encoding: "WinAnsiEncoding"}),
    DejaVu: dejavu(928, -236),
    DejaVuBox: dejavu(0, 0)
};
var annots = [];
for (var i = 0; i < cases.length; ++i) {
    var c = cases[i];
    var options = [];
    for (var k = 0; k < c.options.length; ++k)
        options.push(doc.newString(c.options[k]));
    var values = [];
    for (var k = 0; k < c.values.length; ++k)
        values.push(doc.newString(c.values[k]));
    var field = {
        Type: "Annot", Subtype: "Widget", T: doc.newString(c.name), FT: "Ch",
        Ff: values.length > 1 ? 2097152 : 0, Opt: options,
        V: values.length == 1 ? values[0] : values, Rect: c.rect, F: 4, P: page,
        DA: doc.newString("0 g /" + c.font + " " + c.size + " Tf")
    };
    if (c.indices.length > 0)
        field.I = c.indices;
    annots.push(doc.addObject(field));
}
page.put("Annots", annots);
doc.getTrailer().get("Root").put("AcroForm", doc.addObject({
    Fields: annots, DA: doc.newString("0 g /Helv 12 Tf"), DR: {Font: fonts}
}));
doc.save(out);
