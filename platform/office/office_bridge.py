# The bridge between Vorla PDF and one headless LibreOffice instance over UNO. It reads one
# request a line on standard input and answers one line on standard output. Fields are
# separated by tabs; backslash, tab and line feed inside a field are escaped with a
# backslash. An answer is "ok" with its fields or "error" with a message.
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.text.ControlCharacter import PARAGRAPH_BREAK
from com.sun.star.style.BreakType import PAGE_BEFORE

TEXT = "com.sun.star.text.TextDocument"
SHEET = "com.sun.star.sheet.SpreadsheetDocument"


def unescape(field):
    out, i = [], 0
    while i < len(field):
        c = field[i]
        if c == "\\" and i + 1 < len(field):
            out.append({"t": "\t", "n": "\n"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def escape(field):
    return str(field).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def answer(*fields):
    sys.stdout.write("\t".join(escape(f) for f in fields) + "\n")
    sys.stdout.flush()


def props(**values):
    result = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name = name
        p.Value = value
        result.append(p)
    return tuple(result)


class Bridge:
    def __init__(self, pipe, limit):
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + limit
        while True:
            try:
                ctx = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except Exception:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        self.desktop = ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", ctx)
        # Documents keep the number they were first seen with: their opening order.
        self.order = []
        self.last = 0
        self.pages = 0

    def known(self, doc):
        for number, other in self.order:
            if other == doc:
                return number
        self.last += 1
        number = self.last
        self.order.append((number, doc))
        return number

    def doc(self, number):
        for n, d in self.order:
            if n == int(number):
                return d
        raise RuntimeError("the document is no longer open")

    def documents(self, service):
        found = []
        components = self.desktop.Components.createEnumeration()
        while components.hasMoreElements():
            c = components.nextElement()
            if c.supportsService(service):
                found.append(c)
        for c in found:
            self.known(c)
        alive = [n for n, d in self.order if d in found]
        return [str(n) for n in sorted(alive)]

    def op_documents(self, kind):
        return self.documents({"text": TEXT, "sheet": SHEET}.get(
            kind, "com.sun.star.document.OfficeDocument"))

    def op_open(self, url, filter_name, hidden):
        args = dict(Hidden=hidden == "1", ReadOnly=False)
        if filter_name:
            args["FilterName"] = filter_name
        doc = self.desktop.loadComponentFromURL(url, "_blank", 0, props(**args))
        if doc is None:
            raise RuntimeError("the file could not be loaded")
        if filter_name == "MS Word 2003 XML":
            try:
                self.apply_page_setup(doc, uno.fileUrlToSystemPath(url))
            except Exception:
                pass
        return [str(self.known(doc))]

    def apply_page_setup(self, doc, path):
        # LibreOffice's import of the 2003 dialect leaves every page at its default size:
        # the first section's page size and margins are given to the first page's style.
        import xml.etree.ElementTree as tree
        w = "{http://schemas.microsoft.com/office/word/2003/wordml}"
        section = next((s for s in tree.parse(path).getroot().iter(w + "sectPr")
                        if s.find(w + "pgSz") is not None), None)
        if section is None:
            return
        cursor = doc.Text.createTextCursor()
        cursor.gotoStart(False)
        style = doc.StyleFamilies.getByName("PageStyles").getByName(cursor.PageStyleName)

        def hundredths(value):
            return int(round(float(value) * 2540 / 1440))

        size = section.find(w + "pgSz")
        width, height = size.get(w + "w"), size.get(w + "h")
        if width and height:
            style.IsLandscape = float(width) > float(height)
            style.Width = hundredths(width)
            style.Height = hundredths(height)
        margins = section.find(w + "pgMar")
        if margins is not None:
            for name, prop in (("left", "LeftMargin"), ("right", "RightMargin"),
                               ("top", "TopMargin"), ("bottom", "BottomMargin")):
                if margins.get(w + name) is not None:
                    setattr(style, prop, max(0, hundredths(margins.get(w + name))))

    def op_add(self, kind, hidden):
        factory = "private:factory/swriter" if kind == "text" else "private:factory/scalc"
        doc = self.desktop.loadComponentFromURL(factory, "_blank", 0,
                                                props(Hidden=hidden == "1"))
        return [str(self.known(doc))]

    def op_fullname(self, number):
        doc = self.doc(number)
        url = doc.getURL()
        if url:
            return [url]
        return [doc.getTitle()]

    def op_saveas(self, number, url, filter_name):
        self.doc(number).storeAsURL(url, props(FilterName=filter_name, Overwrite=True))
        return []

    def op_storeto(self, number, url, filter_name):
        self.doc(number).storeToURL(url, props(FilterName=filter_name, Overwrite=True))
        return []

    def op_close(self, number):
        doc = self.doc(number)
        self.order = [(n, d) for n, d in self.order if n != int(number)]
        doc.close(True)
        return []

    def op_repaginate(self, number):
        doc = self.doc(number)
        doc.refresh()
        controller = doc.getCurrentController()
        if controller is not None:
            return [str(controller.PageCount)]
        return ["0"]

    def paragraphs(self, doc):
        found = []
        elements = doc.Text.createEnumeration()
        while elements.hasMoreElements():
            found.append(elements.nextElement())
        return found

    def op_textend(self, number):
        # Word counts every paragraph mark as a character; the last one ends the text.
        return [str(len(self.doc(number).Text.getString()) + 1)]

    def op_delete(self, number, start, end):
        doc = self.doc(number)
        text = doc.Text
        length = len(text.getString())
        start, end = int(start), int(end)
        if start < 0 or end < start:
            raise RuntimeError("the range is not in the document")
        last = self.paragraphs(doc)[-1]
        if end > length and start >= length:
            # Only the final paragraph mark: an empty last paragraph goes with the one before.
            if start == length and length > 0 and last.supportsService(
                    "com.sun.star.text.Paragraph") and last.getString() == "":
                start, end = length - 1, length
            else:
                return []
        end = min(end, length)
        cursor = text.createTextCursor()
        cursor.gotoStart(False)
        cursor.goRight(start, False)
        cursor.goRight(end - start, True)
        cursor.setString("")
        return []

    def op_paragraphafter(self, number):
        text = self.doc(number).Text
        text.insertControlCharacter(text.getEnd(), PARAGRAPH_BREAK, False)
        return []

    def op_paragraph(self, number, name, value):
        last = self.paragraphs(self.doc(number))[-1]
        if name == "Alignment":
            last.ParaAdjust = int(value)
        elif name == "SpaceBefore":
            last.ParaTopMargin = int(round(float(value) * 2540 / 72))
        elif name == "LineSpacing":
            spacing = last.ParaLineSpacing
            spacing.Mode = 1  # at least
            spacing.Height = int(round(float(value) * 2540 / 72))
            last.ParaLineSpacing = spacing
        else:
            raise RuntimeError("unknown paragraph property " + name)
        return []

    def op_pagebreak(self, number):
        doc = self.doc(number)
        last = self.paragraphs(doc)[-1]
        # A section of its own: the page starts with a copy of the page style before it.
        self.pages += 1
        before = doc.Text.getEnd()
        style = self.copy_page_style(doc, doc, before.PageStyleName)
        last.PageDescName = style
        return []

    def copy_page_style(self, target, source, name):
        styles = source.StyleFamilies.getByName("PageStyles")
        original = styles.getByName(name) if styles.hasByName(name) else None
        family = target.StyleFamilies.getByName("PageStyles")
        index = len(family.ElementNames) + 1
        while family.hasByName("Page %d" % index):
            index += 1
        made = target.createInstance("com.sun.star.style.PageStyle")
        family.insertByName("Page %d" % index, made)
        if original is not None:
            for prop in ("Width", "Height", "IsLandscape", "LeftMargin", "RightMargin",
                         "TopMargin", "BottomMargin"):
                setattr(made, prop, getattr(original, prop))
        return "Page %d" % index

    def op_include(self, number, url):
        doc = self.doc(number)
        text = doc.Text
        count = len(self.paragraphs(doc))
        source = self.desktop.loadComponentFromURL(url, "_blank", 0, props(Hidden=True))
        if source is None:
            raise RuntimeError("the included file could not be loaded")
        try:
            first = source.Text.createTextCursor()
            first.gotoStart(False)
            page_style = first.PageStyleName
            style = self.copy_page_style(doc, source, page_style)
        finally:
            source.close(True)
        cursor = text.createTextCursorByRange(text.getEnd())
        cursor.insertDocumentFromURL(url, ())
        start = self.paragraphs(doc)[count - 1]
        start.PageDescName = style
        return []

    def op_quit(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass
        return []


def main():
    try:
        bridge = Bridge(sys.argv[1], float(sys.argv[2]))
    except Exception as failure:
        answer("error", "the office program does not answer: %s" % failure)
        return
    answer("ok", "ready")
    for line in sys.stdin:
        fields = [unescape(f) for f in line.rstrip("\n").split("\t")]
        try:
            handler = getattr(bridge, "op_" + fields[0], None)
            if handler is None:
                raise RuntimeError("unknown request " + fields[0])
            answer("ok", *handler(*fields[1:]))
            if fields[0] == "quit":
                return
        except Exception as failure:
            answer("error", getattr(failure, "Message", "") or str(failure) or
                   type(failure).__name__)


main()
