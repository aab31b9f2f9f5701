#!/usr/bin/python3
"""Sets known lines of text in a TrueType font into a PDF page and renders it as a grey PNM.

usage: page_maker.py LINES.txt OUT_BASE FONT SIZE DPI RENDERER [--page W H] [--margin M]
       [--leading L] [--columns N] [--gutter G] [--glyphs FILE]

FONT is one of DejaVuSans, DejaVuSerif, LiberationSans, LiberationSerif, LiberationMono;
RENDERER is pdftoppm (pdftoppm -gray) or gs (the pgmraw device). Writes OUT_BASE.pdf and
OUT_BASE.pgm. Sizes are in points; the page is A4 unless --page says otherwise. With --columns
the lines are dealt into columns side by side, top to bottom. With --glyphs every character's
place on the rendered page is written to FILE, one a line: line number, the character (UTF-8),
its left and right edge and the base line, in pixels.
"""
import subprocess
import sys

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FONTS = {
    "DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "DejaVuSerif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "LiberationSans": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "LiberationSerif": "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "LiberationMono": "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
}


def main(argv):
    lines_path, out_base, font, size, dpi, renderer = argv[1:7]
    size = float(size)
    options = argv[7:]
    width, height = A4
    margin = 36.0
    leading = size * 1.5
    columns = 1
    gutter = 36.0
    glyphs = None
    i = 0
    while i < len(options):
        if options[i] == "--page":
            width, height = float(options[i + 1]), float(options[i + 2])
            i += 3
        elif options[i] == "--margin":
            margin = float(options[i + 1])
            i += 2
        elif options[i] == "--leading":
            leading = float(options[i + 1])
            i += 2
        elif options[i] == "--columns":
            columns = int(options[i + 1])
            i += 2
        elif options[i] == "--gutter":
            gutter = float(options[i + 1])
            i += 2
        elif options[i] == "--glyphs":
            glyphs = options[i + 1]
            i += 2
        else:
            raise SystemExit("unknown option " + options[i])
    with open(lines_path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    pdfmetrics.registerFont(TTFont(font, FONTS[font]))
    page = canvas.Canvas(out_base + ".pdf", pagesize=(width, height))
    page.setFont(font, size)
    places = []
    per_column = (len(lines) + columns - 1) // columns if lines else 0
    column_width = (width - 2 * margin - (columns - 1) * gutter) / columns
    for n, line in enumerate(lines):
        column, row = divmod(n, per_column) if per_column else (0, 0)
        x = margin + column * (column_width + gutter)
        y = height - margin - size - row * leading
        page.drawString(x, y, line)
        places.append((n, line, x, y))
    page.showPage()
    page.save()
    if glyphs is not None:
        # reportlab sets no kerning: a character starts where the advance of those before ends.
        scale = float(dpi) / 72.0
        with open(glyphs, "w", encoding="utf-8") as f:
            for n, line, x, y in places:
                for k, ch in enumerate(line):
                    left = x + pdfmetrics.stringWidth(line[:k], font, size)
                    right = x + pdfmetrics.stringWidth(line[:k + 1], font, size)
                    f.write("%d\t%s\t%.2f\t%.2f\t%.2f\n" % (n, ch, left * scale, right * scale,
                                                             (height - y) * scale))
    if renderer == "pdftoppm":
        subprocess.run(["pdftoppm", "-r", dpi, "-gray", "-singlefile", out_base + ".pdf",
                        out_base], check=True)
    elif renderer == "gs":
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw",
                        "-r" + dpi, "-o", out_base + ".pgm", out_base + ".pdf"], check=True)
    else:
        raise SystemExit("unknown renderer " + renderer)


if __name__ == "__main__":
    main(sys.argv)
