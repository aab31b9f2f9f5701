#!/usr/bin/python3
"""edit_tool_page.py OUT: one Letter page made by reportlab for the Edit tool's tests: two
images (A: 200 x 100 points at (100, 400); B: 100 x 100 points at (350, 400)), a paragraph of
text at (72, 700) in Helvetica 14, a note lying over image A at (180, 440)-(200, 460), and a
square annotation at (100, 200)-(200, 300)."""
import sys

from PIL import Image
from reportlab.lib.utils import ImageReader
from reportlab.pdfgen import canvas


def picture(colours):
    image = Image.new('RGB', (4, 2))
    for index, colour in enumerate(colours):
        image.putpixel((index % 4, index // 4), colour)
    return ImageReader(image)


def main(out):
    page = canvas.Canvas(out, pagesize=(612, 792))
    page.drawImage(picture([(0, 0, 0), (0, 0, 0), (255, 255, 255), (255, 255, 255),
                            (128, 128, 128), (128, 128, 128), (192, 192, 192), (192, 192, 192)]),
                   100, 400, 200, 100)
    page.drawImage(picture([(255, 0, 0)] * 8), 350, 400, 100, 100)
    text = page.beginText(72, 700)
    text.setFont('Helvetica', 14)
    text.textLine('Move these words with their block')
    text.textLine('and a second line beneath them')
    page.drawText(text)
    page.textAnnotation('A note over the image', Rect=(180, 440, 200, 460), relative=0)
    page.showPage()
    page.save()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
