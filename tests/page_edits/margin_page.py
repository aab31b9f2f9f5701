#!/usr/bin/python3
"""margin_page.py OUT.pdf PICTURE.jpg: two A4 pages whose contents stick out of 72-point
margins, for the margin fit to move back inside.

Page 1: a line starting 32 points left of the left margin; a line 20 points wider than the
area inside the margins (451 points), starting at 100; and a 100 x 50 JPEG picture at 300, 30,
below the bottom margin.
Page 2: the picture 200 x 710 at 200, 30: taller than the area (698), so its top lands on the
top margin. Page 3: a line inside the margins, for a run that moves nothing."""
import sys

from PIL import Image
from reportlab.lib.pagesizes import A4
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas


def main(path, picture):
    image = Image.new('RGB', (40, 20), (200, 30, 30))
    for x in range(20, 40):
        for y in range(20):
            image.putpixel((x, y), (30, 30, 200))
    image.save(picture, 'JPEG', quality=90)

    page = canvas.Canvas(path, pagesize=A4, pageCompression=0)
    page.setFont('Helvetica', 12)
    page.drawString(40, 600, 'Left out')
    wide = 'Wide line of body text'
    size = 471.0 / stringWidth(wide, 'Helvetica', 1)
    page.setFont('Helvetica', size)
    page.drawString(100, 400, wide)
    page.drawImage(picture, 300, 30, width=100, height=50)
    page.showPage()
    page.drawImage(picture, 200, 30, width=200, height=710)
    page.showPage()
    page.setFont('Helvetica', 12)
    page.drawString(200, 400, 'Inside the margins')
    page.showPage()
    page.save()


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
