// mutool run button_fixture.js IN OUT: the reportlab button form with what reportlab cannot
// write: the check box "plain" without a caption, the check box "turned" with MK /R 90, and a
// push button with a caption, rollover and down captions and push highlighting, and a push
// button whose icon has no width.
var doc = new PDFDocument(scriptArgs[0]);
var page = doc.findPage(0);
var annots = page.get("Annots");
for (var i = 0; i < annots.length; ++i) {
    var widget = annots.get(i);
    // The buttons of the radio group are named by their field.
    var title = widget.get("T");
    var name = title === undefined || title.isNull() ? "" : title.asString();
    if (name == "plain")
        widget.get("MK").delete("CA");
    if (name == "turned")
        widget.get("MK").put("R", 90);
}
var push = doc.addObject({
    Type: "Annot", Subtype: "Widget", FT: "Btn", Ff: 65536, T: doc.newString("push"), F: 4,
    Rect: [72, 380, 232, 420], H: "P",
    DA: doc.newString("0 0 1 rg /Helv 14 Tf"),
    MK: {BC: [0, 0, 0], BG: [0.9, 0.9, 0.9], CA: doc.newString("Press me"),
         RC: doc.newString("Over"), AC: doc.newString("Down")},
    BS: {W: 2, S: "B"}, P: page
});
var icon = doc.addStream("0 0 1 rg 0 0 5 10 re f",
                         {Type: "XObject", Subtype: "Form", BBox: [0, 0, 0, 10]});
var flat = doc.addObject({
    Type: "Annot", Subtype: "Widget", FT: "Btn", Ff: 65536, T: doc.newString("flat"), F: 4,
    Rect: [300, 380, 400, 420], DA: doc.newString("0 g /Helv 0 Tf"),
    MK: {BC: [0, 0, 0], CA: doc.newString(""), I: icon, TP: 6, IF: {SW: "A", S: "A"}}, P: page
});
var fields = doc.getTrailer().get("Root").get("AcroForm").get("Fields");
annots.push(push);
annots.push(flat);
fields.push(push);
fields.push(flat);
doc.getTrailer().get("Root").get("AcroForm").delete("NeedAppearances");
doc.save(scriptArgs[1]);
