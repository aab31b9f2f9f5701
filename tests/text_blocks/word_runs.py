"""Writes a page on which every word and every space is a run of its own.

Usage: word_runs.py OUT.pdf SERIF.ttf

A line in the embedded TrueType face at y = 350 and one in standard Helvetica at y = 300,
both from x = 20 at 12 points, on a page of 400 by 400.
"""
import sys

from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

LINES = (
    ("Serif", 350, "The quick brown fox jumps over the lazy dog"),
    ("Helvetica", 300, "Pack my box with five dozen liquor jugs"),
)


def main():
    out, serif = sys.argv[1], sys.argv[2]
    pdfmetrics.registerFont(TTFont("Serif", serif))
    page = canvas.Canvas(out, pagesize=(400, 400), invariant=1)
    page.setPageCompression(0)
    for font, y, words in LINES:
        x = 20.0
        for word in words.split():
            for run in (word, " "):
                page.setFont(font, 12)
                page.drawString(x, y, run)
                x += pdfmetrics.stringWidth(run, font, 12)
    page.showPage()
    page.save()


if __name__ == "__main__":
    main()
