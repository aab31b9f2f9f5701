// mutool run markup_kinds.js OUT: annotations of every markup kind on one page, made by mutool
// itself, with entries the model does not know (P, StructParent, OC) and a reply.
var doc = new PDFDocument();
var page = doc.addPage([0, 0, 612, 792], 0, doc.addObject({}), "");
doc.insertPage(-1, page);
var p = doc.loadPage(0);
var layer = doc.addObject({Type: "OCG", Name: "Notes"});
doc.getTrailer().get("Root").put("OCProperties", {OCGs: [layer], D: {ON: [layer]}});
function make(kind, setup) {
    var a = p.createAnnotation(kind);
    setup(a);
    a.update();
    return a;
}
var note = make("Text", function (a) {
    a.setRect([100, 700, 120, 720]); a.setContents("A note"); a.setAuthor("Ann Author");
    a.setColor([1, 1, 0]);
});
note.getObject().put("StructParent", 3);
note.getObject().put("OC", layer);
make("Highlight", function (a) {
    a.setQuadPoints([[72, 650, 200, 650, 72, 630, 200, 630]]); a.setColor([1, 1, 0]);
    a.setContents("highlighted"); a.setAuthor("Hal");
});
make("Square", function (a) {
    a.setRect([300, 500, 400, 560]); a.setColor([1, 0, 0]); a.setBorder(2);
    a.setContents("a square"); a.setOpacity(0.5);
});
make("Circle", function (a) {
    a.setRect([300, 400, 400, 460]); a.setColor([0, 0, 1]); a.setInteriorColor([0, 1, 0]);
});
make("Ink", function (a) {
    a.setInkList([[[100, 300], [150, 350], [200, 300]]]); a.setColor([0, 0, 0]);
});
make("Stamp", function (a) { a.setRect([100, 100, 250, 150]); a.setIcon("Approved"); });
make("FreeText", function (a) { a.setRect([300, 100, 500, 150]); a.setContents("Free text here"); });
var reply = make("Text", function (a) {
    a.setRect([130, 700, 150, 720]); a.setContents("A reply"); a.setAuthor("Rob Replier");
});
reply.getObject().put("IRT", note.getObject());
p.update();
doc.save(scriptArgs[0], "");
