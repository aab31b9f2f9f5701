#!/usr/bin/python3
"""Draws one-dimensional barcodes with reportlab's barcode widgets into a PDF page and renders
it as a grey PNM.

usage: barcode_maker.py OUT_BASE DPI KIND:VALUE [KIND:VALUE ...]

KIND is one of Code128, EAN13, EAN8, UPCA, EAN5, Code39. The symbols stand one below the
other, 20 mm high bars; symbols joined by "+" share a row, 25 mm apart. Writes OUT_BASE.pdf and
OUT_BASE.pgm.
"""
import subprocess
import sys

from reportlab.graphics import renderPDF
from reportlab.graphics.barcode import createBarcodeDrawing
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas

KINDS = {
    "Code128": ("Code128", {"barWidth": 0.5 * mm, "humanReadable": False}),
    "EAN13": ("EAN13", {"barWidth": 0.5 * mm, "humanReadable": False}),
    "EAN8": ("EAN8", {"barWidth": 0.5 * mm, "humanReadable": False}),
    "UPCA": ("UPCA", {"barWidth": 0.5 * mm, "humanReadable": False}),
    "EAN5": ("EAN5", {"barWidth": 0.5 * mm, "humanReadable": False}),
    "Code39": ("Standard39", {"barWidth": 0.5 * mm, "humanReadable": False, "checksum": 0}),
}


def main(argv):
    out_base, dpi = argv[1], argv[2]
    rows = [[s.split(":", 1) for s in a.split("+")] for a in argv[3:]]
    width, height = 200 * mm, (30 * len(rows) + 10) * mm
    page = canvas.Canvas(out_base + ".pdf", pagesize=(width, height))
    y = height - 30 * mm
    for row in rows:
        x = 10 * mm
        for kind, value in row:
            name, options = KINDS[kind]
            drawing = createBarcodeDrawing(name, value=value, barHeight=20 * mm, **options)
            renderPDF.draw(drawing, page, x, y)
            x += drawing.width + 25 * mm
        y -= 30 * mm
    page.showPage()
    page.save()
    subprocess.run(["pdftoppm", "-r", dpi, "-gray", "-singlefile", out_base + ".pdf", out_base],
                   check=True)


if __name__ == "__main__":
    main(sys.argv)
