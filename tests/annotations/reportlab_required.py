#!/usr/bin/python3
"""reportlab_required.py OUT: a reportlab form whose required text field "must" is empty, beside
a filled text field "name"."""
import sys

from reportlab.pdfgen import canvas


def main(path):
    c = canvas.Canvas(path, pagesize=(612, 792))
    form = c.acroForm
    form.textfield(name='name', x=150, y=710, width=200, height=20, value='Ada')
    form.textfield(name='must', x=150, y=660, width=200, height=20, value='',
                   fieldFlags='required')
    c.showPage()
    c.save()


if __name__ == '__main__':
    main(sys.argv[1])
