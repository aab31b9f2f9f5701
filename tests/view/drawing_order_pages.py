#!/usr/bin/env python3
"""Two pages for the drawing-order commands, written as bytes and repaired by qpdf.

Page 1: a background artifact, image, image, text, image. Page 2: a background artifact, a
header artifact (a form), image, image. Page 3: a background artifact, a marked-content group of
two images, image. Every image is drawn by its own Do.
Usage: drawing_order_pages.py OUT.pdf
"""
import subprocess
import sys
import tempfile

BACKGROUND = b"/Artifact <</Type /Pagination /Subtype /Background>> BDC 0 0 612 792 re f EMC"
HEADER = b"/Artifact <</Type /Pagination /Subtype /Header>> BDC /Fx Do EMC"


def image(x):
    return b"q 100 0 0 100 %d 400 cm /Im1 Do Q" % x


PAGES = [
    b"\n".join([BACKGROUND, image(50), image(200), b"BT /F1 24 Tf 72 700 Td (Text) Tj ET",
                image(350)]),
    b"\n".join([BACKGROUND, HEADER, image(50), image(200)]),
    b"\n".join([BACKGROUND, b"/P <</MCID 0>> BDC", image(50), image(200), b"EMC", image(350)]),
]


def main():
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    picture = add(b"<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray"
                  b" /BitsPerComponent 8 /Length 4 >>\nstream\n\x00\xff\xff\x00\nendstream")
    header = b"BT /F1 10 Tf 72 760 Td (Header) Tj ET"
    form = add(b"<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << /Font << /F1 %d"
               b" 0 R >> >> /Length %d >>\nstream\n%s\nendstream" % (font, len(header), header))
    kids = []
    pages_number = len(objects) + 2 * len(PAGES) + 1
    for content in PAGES:
        stream = add(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
                        b" /Resources << /Font << /F1 %d 0 R >> /XObject << /Im1 %d 0 R /Fx %d 0 R"
                        b" >> >> >>" % (pages_number, stream, font, picture, form)))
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
