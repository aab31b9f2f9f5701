// mutool run lone_state_fixture.js IN OUT: the reportlab button form with the check box
// "plain" left with its on state only: its normal and down appearances lose /Off.
var doc = new PDFDocument(scriptArgs[0]);
var annots = doc.findPage(0).get("Annots");
for (var i = 0; i < annots.length; ++i) {
    var widget = annots.get(i);
    var title = widget.get("T");
    if (title === undefined || title.isNull() || title.asString() != "plain")
        continue;
    var ap = widget.get("AP");
    ap.get("N").delete("Off");
    if (!ap.get("D").isNull())
        ap.get("D").delete("Off");
}
doc.getTrailer().get("Root").get("AcroForm").delete("NeedAppearances");
doc.save(scriptArgs[1]);
