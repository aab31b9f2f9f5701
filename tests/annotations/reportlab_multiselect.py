#!/usr/bin/python3
"""reportlab_multiselect.py OUT: a list box of five days allowing several selections, with Tue
and Thu selected (reportlab writes V [(Tue) (Thu)] and I [1 3]), beside a text field."""
import sys

from reportlab.lib.colors import black, white
from reportlab.pdfgen import canvas


def main(path):
    c = canvas.Canvas(path, pagesize=(612, 792))
    form = c.acroForm
    common = dict(borderColor=black, fillColor=white, borderWidth=1, fontName='Helvetica')
    form.listbox(name='days', value=['Tue', 'Thu'], options=['Mon', 'Tue', 'Wed', 'Thu', 'Fri'],
                 x=300, y=560, width=150, height=100, fieldFlags='multiSelect', fontSize=12,
                 **common)
    form.textfield(name='name', value='Ada', x=72, y=640, width=200, height=20, fontSize=12,
                   **common)
    c.showPage()
    c.save()


if __name__ == '__main__':
    main(sys.argv[1])
