#!/usr/bin/python3
"""Office pages as a scanner gives them: documents written by LibreOffice Writer and Calc,
exported to PDF by LibreOffice itself and rendered grey by pdftoppm.

usage: office_pages.py OUT_DIR DPI[,DPI...] NAME[,NAME...]

NAME is one of the documents below: report-FACE (a heading, a paragraph and a ruled table),
signs-FACE (a line of signs), FACE one of LiberationSerif, DejaVuSans and LiberationSans, or
sheet (a Calc sheet, partly ruled); figures-FACE (a bold heading, prose full of k, r and the f
ligatures, two ruled tables of figures with a paragraph between and after them), FACE one of
LiberationSerif at 12 pt and DejaVuSerif at 10 pt, figures-sheet (a Calc sheet of figures
with thousands separators and decimals), or headings (a bold heading in Liberation Serif,
Liberation Sans, DejaVu Serif and DejaVu Sans at 12, 14 and 16 pt), or marks-FACE (lines of
punctuation and signs, FACE one of the three above or DejaVuSerif). One LibreOffice run, with a
profile of its own inside OUT_DIR, exports them all; each page then gives OUT_DIR/NAME-DPI.pgm,
and OUT_DIR/NAME.txt holds what pdftotext -layout reads from its PDF.
"""
import subprocess
import sys
from xml.sax.saxutils import escape

HEADING = "Quarterly Report 2026"
PARAGRAPH = ("Sales grew in every region. The figures below are final and include all late "
             "orders filed until the close of the quarter; the tables will be published on "
             "the portal later in the month.")
TABLE = [["Region", "Sales", "Growth"], ["North", "1250", "12%"], ["South", "980", "7%"],
         ["Island", "415", "11%"]]
CLOSING = "All values are in thousands of euros, rounded."
SIGNS = "12:30 50% (2024) \u20ac5 {x} $3.50"

WRITER_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:font-face-decls>
  <style:font-face style:name="{font}" svg:font-family="'{font}'"/>
 </office:font-face-decls>
 <office:styles>
  <style:default-style style:family="paragraph">
   <style:text-properties style:font-name="{font}" fo:font-size="{size}"/>
  </style:default-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Heading" style:family="paragraph">
   <style:text-properties fo:font-size="16pt"/>
  </style:style>
  <style:style style:name="Bold" style:family="paragraph">
   <style:text-properties fo:font-size="14pt" fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="Ruled" style:family="table-cell">
   <style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.1cm"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:text>
"""
WRITER_TAIL = """  </office:text>
 </office:body>
</office:document>
"""


def paragraph(text, style=None):
    attribute = ' text:style-name="%s"' % style if style else ""
    return "   <text:p%s>%s</text:p>\n" % (attribute, escape(text))


def ruled_table(rows):
    # A table as Writer inserts it: across the text area, every cell ruled.
    xml = '   <table:table table:name="Figures">\n'
    xml += '    <table:table-column table:number-columns-repeated="%d"/>\n' % len(rows[0])
    for row in rows:
        xml += "    <table:table-row>\n"
        for cell in row:
            xml += ('     <table:table-cell table:style-name="Ruled" office:value-type="string">'
                    "<text:p>%s</text:p></table:table-cell>\n" % escape(cell))
        xml += "    </table:table-row>\n"
    return xml + "   </table:table>\n"


def writer(font, body, size="12pt"):
    return WRITER_HEAD.replace("{font}", font).replace("{size}", size) + body + WRITER_TAIL


def report(font):
    body = paragraph(HEADING, "Heading") + paragraph(PARAGRAPH) + ruled_table(TABLE)
    body += paragraph(CLOSING)
    return writer(font, body)


def signs(font):
    return writer(font, paragraph(SIGNS))


# A report of figures: a bold heading, prose whose words carry k, r and the f ligatures the
# office faces set (fi, fl, ffi, ff), a table of quarters whose rows begin with N, C and H, a
# paragraph, a table of amounts with thousands separators, decimals and zeros, and a paragraph.
FIGURES_HEADING = "Quarterly Report North"
FIGURES_PROSE = [
    ("The figures were taken at the lake office by the staff, checked twice and filed on the "
     "first floor; the planks of the dock were fixed and the flow of work kept to its plan."),
    ("Ask the clerk for the final book of the fleet. Nine rooms were booked for the official "
     "visit, and the kitchen staff worked weekends to make efficient use of the market stock."),
]
FIGURES_QUARTERS = [["Region", "Q1", "Q2"], ["North", "112", "127"], ["Coastal", "98", "101"],
                    ["Hills", "76", "80"]]
FIGURES_MIDDLE = "Newer stock was booked in the second quarter, after the first figures."
FIGURES_AMOUNTS = [["Item", "Units", "Total"], ["Stock", "12,000", "1,410"],
                   ["Orders", "1,400.00", "3,640"], ["Returns", "0.00", "80"],
                   ["Freight", "2,005", "10,090"]]
FIGURES_CLOSING = "Numbers marked as final were checked by the office of the fleet."


# Bold headings as office documents set them, in the four faces at three sizes.
HEADINGS_TEXT = "Quarterly Report: prior records for every region"
HEADING_FACES = ["Liberation Serif", "Liberation Sans", "DejaVu Serif", "DejaVu Sans"]


# Lines of marks and signs in the faces of office documents: a line that begins with "yes!", a
# line of punctuation alone near the top of the page (where specks are taken for dust), per
# cent signs after figures, and a line of three full stops.
MARKS_LINES = ["yes! we said, and left.", ";:,", "The share rose to 50% and then 12% more.",
               "yes!", "...", "Go on; yes! it is."]


def marks(font):
    return writer(font, "".join(paragraph(line) for line in MARKS_LINES))


def headings():
    styles = "".join(
        '<style:style style:name="H%d%d" style:family="paragraph"><style:text-properties '
        'style:font-name="%s" fo:font-family="%s" fo:font-size="%dpt" fo:font-weight="bold"/>'
        "</style:style>" % (f, size, face, face, size)
        for f, face in enumerate(HEADING_FACES) for size in (12, 14, 16))
    body = "".join(paragraph(HEADINGS_TEXT, "H%d%d" % (f, size))
                   for f in range(len(HEADING_FACES)) for size in (12, 14, 16))
    return writer("Liberation Serif", body).replace(
        "<office:automatic-styles>", "<office:automatic-styles>" + styles)


def figures(font, size):
    body = paragraph(FIGURES_HEADING, "Bold") + "".join(paragraph(p) for p in FIGURES_PROSE)
    body += ruled_table(FIGURES_QUARTERS) + paragraph(FIGURES_MIDDLE)
    body += ruled_table(FIGURES_AMOUNTS) + paragraph(FIGURES_CLOSING)
    return writer(font, body, size)


SHEET_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:style style:name="Wide" style:family="table-column">
   <style:table-column-properties style:column-width="3.2cm"/>
  </style:style>
  <style:style style:name="Ruled" style:family="table-cell">
   <style:table-cell-properties fo:border="0.5pt solid #000000"/>
  </style:style>
 </office:automatic-styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="Budget">
    <table:table-column table:style-name="Wide" table:number-columns-repeated="4"/>
"""
SHEET_TAIL = """   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
"""

# A sheet in Calc's default face and size: a title and notes without rules, a ruled block.
SHEET_PLAIN = [["Household budget"], [], ["Item", "Planned", "Spent", "Left"]]
SHEET_RULED = [["Rent", "900", "900", "0"], ["Food", "420", "388", "32"],
               ["Travel", "150", "171", "-21"], ["Total", "1470", "1459", "11"]]
SHEET_NOTES = [[], ["Figures in euros, checked on the first of the month."]]


def sheet_cell(value, style=None):
    attribute = ' table:style-name="%s"' % style if style else ""
    if value.lstrip("-").isdigit():
        return ('     <table:table-cell%s office:value-type="float" office:value="%s">'
                "<text:p>%s</text:p></table:table-cell>\n" % (attribute, value, value))
    return ('     <table:table-cell%s office:value-type="string"><text:p>%s</text:p>'
            "</table:table-cell>\n" % (attribute, escape(value)))


def sheet():
    xml = SHEET_HEAD
    for rows, style in ((SHEET_PLAIN, None), (SHEET_RULED, "Ruled"), (SHEET_NOTES, None)):
        for row in rows:
            xml += "    <table:table-row>\n"
            xml += "".join(sheet_cell(v, style) for v in row) or "     <table:table-cell/>\n"
            xml += "    </table:table-row>\n"
    return xml + SHEET_TAIL


# A sheet of figures in Calc's default face and size, the amounts formatted with thousands
# separators (and two decimals in the second column), ruled.
FIGURES_SHEET = [["Account", "Budget", "Paid", "Count"],
                 ["Rent", 12000, 1400, 80], ["Power", 3640, 0, 0], ["Travel", 1410, 250.5, 12],
                 ["Office", 20800, 10090, 305], ["Total", 37850, 11740.5, 397]]

FIGURES_SHEET_HEAD = SHEET_HEAD.replace(
    ' office:version="1.2"',
    ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2"'
).replace(""" <office:automatic-styles>""", """ <office:automatic-styles>
  <number:number-style style:name="Whole">
   <number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/>
  </number:number-style>
  <number:number-style style:name="Cents">
   <number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/>
  </number:number-style>
  <style:style style:name="RuledWhole" style:family="table-cell" style:data-style-name="Whole">
   <style:table-cell-properties fo:border="0.5pt solid #000000"/>
  </style:style>
  <style:style style:name="RuledCents" style:family="table-cell" style:data-style-name="Cents">
   <style:table-cell-properties fo:border="0.5pt solid #000000"/>
  </style:style>""")


def figures_sheet():
    xml = FIGURES_SHEET_HEAD
    xml += "    <table:table-row>\n" + sheet_cell("Accounts of the year") + "    </table:table-row>\n"
    xml += "    <table:table-row>\n     <table:table-cell/>\n    </table:table-row>\n"
    for row in FIGURES_SHEET:
        xml += "    <table:table-row>\n"
        for column, value in enumerate(row):
            if isinstance(value, str):
                xml += sheet_cell(value, "Ruled")
            else:
                style = "RuledCents" if column == 2 else "RuledWhole"
                xml += ('     <table:table-cell table:style-name="%s" office:value-type="float" '
                        'office:value="%s"/>\n' % (style, value))
        xml += "    </table:table-row>\n"
    xml += "    <table:table-row>\n     <table:table-cell/>\n    </table:table-row>\n"
    xml += ("    <table:table-row>\n" + sheet_cell("Checked at the end of the quarter.") +
            "    </table:table-row>\n")
    return xml + SHEET_TAIL


FACES = {"LiberationSerif": "Liberation Serif", "DejaVuSans": "DejaVu Sans",
         "LiberationSans": "Liberation Sans"}
MARKS_FACES = dict(FACES, DejaVuSerif="DejaVu Serif")
DOCUMENTS = {"sheet": ("fods", sheet), "figures-sheet": ("fods", figures_sheet),
             "figures-LiberationSerif": ("fodt", lambda: figures("Liberation Serif", "12pt")),
             "figures-DejaVuSerif": ("fodt", lambda: figures("DejaVu Serif", "10pt")),
             "headings": ("fodt", headings)}
for key, face in FACES.items():
    DOCUMENTS["report-" + key] = ("fodt", lambda face=face: report(face))
    DOCUMENTS["signs-" + key] = ("fodt", lambda face=face: signs(face))
for key, face in MARKS_FACES.items():
    DOCUMENTS["marks-" + key] = ("fodt", lambda face=face: marks(face))


def main(argv):
    out, dpis, names = argv[1], argv[2].split(","), argv[3].split(",")
    sources = []
    for name in names:
        extension, make = DOCUMENTS[name]
        path = "%s/%s.%s" % (out, name, extension)
        with open(path, "w", encoding="utf-8") as f:
            f.write(make())
        sources.append(path)
    subprocess.run(["soffice", "-env:UserInstallation=file://%s/profile" % out, "--headless",
                    "--convert-to", "pdf", "--outdir", out] + sources, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in names:
        pdf = "%s/%s.pdf" % (out, name)
        subprocess.run(["pdftotext", "-layout", "-f", "1", "-l", "1", pdf,
                        "%s/%s.txt" % (out, name)], check=True)
        for dpi in dpis:
            subprocess.run(["pdftoppm", "-gray", "-r", dpi, "-f", "1", "-l", "1", "-singlefile",
                            pdf, "%s/%s-%s" % (out, name, dpi)], check=True)


if __name__ == "__main__":
    main(sys.argv)
