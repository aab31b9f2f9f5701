#!/usr/bin/python3
"""two_blocks_page.py OUT: one Letter page made by reportlab with two text blocks in Helvetica
14: "First block of words" at (72, 700) and "Second block of words" at (72, 600)."""
import sys

from reportlab.pdfgen import canvas


def main(out):
    page = canvas.Canvas(out, pagesize=(612, 792))
    page.setFont('Helvetica', 14)
    page.drawString(72, 700, 'First block of words')
    page.drawString(72, 600, 'Second block of words')
    page.showPage()
    page.save()


if __name__ == '__main__':
    main(sys.argv[1])
