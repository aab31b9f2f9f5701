#!/usr/bin/python3
"""Office pages as a scanner gives them: documents written by LibreOffice Writer and Calc,
exported to PDF by LibreOffice itself and rendered grey by pdftoppm.

usage: office_pages.py OUT_DIR DPI[,DPI...] NAME[,NAME...]

NAME is one of the documents below: report-FACE (a heading, a paragraph and a ruled table),
signs-FACE (a line of signs), FACE one of LiberationSerif, DejaVuSans and LiberationSans, or
sheet (a Calc sheet, partly ruled). One LibreOffice run, with a profile of its own inside
OUT_DIR, exports them all; each page then gives OUT_DIR/NAME-DPI.pgm, and OUT_DIR/NAME.txt holds
what pdftotext -layout reads from its PDF.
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
   <style:text-properties style:font-name="{font}" fo:font-size="12pt"/>
  </style:default-style>
 </office:styles>
 <office:automatic-styles>
  <style:style style:name="Heading" style:family="paragraph">
   <style:text-properties fo:font-size="16pt"/>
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


def report(font):
    body = paragraph(HEADING, "Heading") + paragraph(PARAGRAPH) + ruled_table(TABLE)
    body += paragraph(CLOSING)
    return WRITER_HEAD.replace("{font}", font) + body + WRITER_TAIL


def signs(font):
    return WRITER_HEAD.replace("{font}", font) + paragraph(SIGNS) + WRITER_TAIL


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


FACES = {"LiberationSerif": "Liberation Serif", "DejaVuSans": "DejaVu Sans",
         "LiberationSans": "Liberation Sans"}
DOCUMENTS = {"sheet": ("fods", sheet)}
for key, face in FACES.items():
    DOCUMENTS["report-" + key] = ("fodt", lambda face=face: report(face))
    DOCUMENTS["signs-" + key] = ("fodt", lambda face=face: signs(face))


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
