// mutool run fields_fixture.js OUT: a form written with object calls: a field "person" with the
// text kids "first" and "last" (each merged with its widget), a check box "ok" with a widget in
// Kids, a choice "pick" with export values and a push
// button "go".
var doc = new PDFDocument();
var page = doc.addPage([0, 0, 612, 792], 0, {}, "");
doc.insertPage(-1, page);
page = doc.findPage(0);
var yes = doc.addStream("0 g 2 2 8 8 re f", {Type: "XObject", Subtype: "Form", BBox: [0, 0, 12, 12]});
var off = doc.addStream("", {Type: "XObject", Subtype: "Form", BBox: [0, 0, 12, 12]});
var person = doc.addObject({T: doc.newString("person"), FT: "Tx", Kids: []});
var first = doc.addObject({
    Type: "Annot", Subtype: "Widget", T: doc.newString("first"), Parent: person,
    V: doc.newString("Ada"), Rect: [72, 700, 272, 720], F: 4, P: page,
    DA: doc.newString("0 g /Helv 10 Tf")
});
var last = doc.addObject({
    Type: "Annot", Subtype: "Widget", T: doc.newString("last"), Parent: person,
    Rect: [72, 670, 272, 690], F: 4, P: page, DA: doc.newString("0 g /Helv 10 Tf")
});
person.get("Kids").push(first);
person.get("Kids").push(last);
var ok = doc.addObject({T: doc.newString("ok"), FT: "Btn", V: "Off", Kids: []});
var box = doc.addObject({
    Type: "Annot", Subtype: "Widget", Parent: ok, AS: "Off", Rect: [72, 630, 84, 642], F: 4,
    P: page, AP: {N: {Yes: yes, Off: off}}
});
ok.get("Kids").push(box);
var pick = doc.addObject({
    Type: "Annot", Subtype: "Widget", T: doc.newString("pick"), FT: "Ch", Ff: 131072,
    Opt: [[doc.newString("r"), doc.newString("Red")], [doc.newString("g"), doc.newString("Green")]],
    V: doc.newString("r"), Rect: [72, 590, 272, 610], F: 4, P: page,
    DA: doc.newString("0 g /Helv 10 Tf")
});
var go = doc.addObject({
    Type: "Annot", Subtype: "Widget", T: doc.newString("go"), FT: "Btn", Ff: 65536,
    Rect: [300, 590, 360, 610], F: 4, P: page, MK: {CA: doc.newString("Go")}
});
page.put("Annots", [first, last, box, pick, go]);
var helv = doc.addObject({Type: "Font", Subtype: "Type1", BaseFont: "Helvetica"});
doc.getTrailer().get("Root").put("AcroForm", doc.addObject({
    Fields: [person, ok, pick, go], DA: doc.newString("0 g /Helv 0 Tf"),
    DR: {Font: {Helv: helv}}
}));
doc.save(scriptArgs[0]);
