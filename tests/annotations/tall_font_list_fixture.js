// mutool run tall_font_list_fixture.js OUT: a list box "rows" of five options with two of them
// selected, drawn in DejaVu Sans at 8 points (a font whose box is far taller than its size),
// the font embedded as the form's default resource "DejaVu".
var doc = new PDFDocument();
var page = doc.addPage([0, 0, 612, 792], 0, {}, "");
doc.insertPage(-1, page);
page = doc.findPage(0);
var dejavu = doc.addSimpleFont(new Font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), "Latin");
var rows = doc.addObject({
    Type: "Annot", Subtype: "Widget", T: doc.newString("rows"), FT: "Ch", Ff: 2097152,
    Opt: [doc.newString("Alpha"), doc.newString("Beta"), doc.newString("Gamma"),
          doc.newString("Delta"), doc.newString("Epsilon")],
    V: [doc.newString("Alpha"), doc.newString("Gamma")], Rect: [72, 600, 272, 650], F: 4, P: page,
    DA: doc.newString("0 g /DejaVu 8 Tf")
});
page.put("Annots", [rows]);
doc.getTrailer().get("Root").put("AcroForm", doc.addObject({
    Fields: [rows], DA: doc.newString("0 g /DejaVu 8 Tf"), DR: {Font: {DejaVu: dejavu}}
}));
doc.save(scriptArgs[0]);
