#!/usr/bin/env python3
"""Eight pages for the page text check, written as bytes and repaired by qpdf.

0 an image and a path; 1 text inside a form; 2 text inside marked content; 3 a text object
without a run and a path; 4 text; 5 nothing; 6 text; 7 a path.
Usage: text_pages.py OUT.pdf
"""
import subprocess
import sys
import tempfile

TEXT = b"BT /F1 24 Tf 72 700 Td (%s) Tj ET"
PAGES = [
    b"q 40 0 0 40 100 500 cm /Im1 Do Q 0 0 m 300 300 l S",
    b"q 1 0 0 1 0 0 cm /Fx Do Q",
    b"/Span <</MCID 0>> BDC " + TEXT % b"Marked" + b" EMC",
    b"BT /F1 24 Tf 72 700 Td ET 10 10 m 200 10 l S",
    TEXT % b"Four",
    b"",
    TEXT % b"Six",
    b"50 50 m 500 50 l S",
]


def main():
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    image = add(b"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray"
                b" /BitsPerComponent 8 /Length 4 >>\nstream\n\x00\xff\xff\x00\nendstream")
    form_content = TEXT % b"Form"
    form = add(b"<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 %d 0 R >> >>"
               b" /Length %d >>\nstream\n%s\nendstream" % (font, len(form_content), form_content))
    kids = []
    pages_number = len(objects) + 2 * len(PAGES) + 1
    for content in PAGES:
        stream = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
                        b" /Resources << /Font << /F1 %d 0 R >> /XObject << /Im1 %d 0 R /Fx %d 0 R >> >> >>"
                        % (pages_number, stream, font, image, form)))
    pages = add(b"<< /Type /Pages /Count %d /Kids [%s] >>"
                % (len(kids), b" ".join(b"%d 0 R" % k for k in kids)))
    assert pages == pages_number
    catalog = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages)
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, xref)
    with tempfile.NamedTemporaryFile(suffix=".pdf") as raw:
        raw.write(out)
        raw.flush()
        result = subprocess.run(["qpdf", raw.name, sys.argv[1]])
        sys.exit(0 if result.returncode in (0, 3) else 1)


if __name__ == "__main__":
    main()
