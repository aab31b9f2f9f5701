#!/usr/bin/python3
"""reportlab_choices.py OUT: a page of choice and text fields made by reportlab: an editable
combo box, a list box of ten options, and text fields single-line, multiline, password, comb
(MaxLen 5) and of automatic font size."""
import sys

from reportlab.lib.colors import black, white
from reportlab.pdfgen import canvas

OPTIONS = ['Option %d' % number for number in range(10)]


def main(path):
    c = canvas.Canvas(path, pagesize=(612, 792))
    form = c.acroForm
    common = dict(borderColor=black, fillColor=white, borderWidth=1, fontName='Helvetica')
    form.choice(name='combo', value='Green', options=['Red', 'Green', 'Blue'], x=72, y=700,
                width=150, height=20, fieldFlags='combo edit', fontSize=12, **common)
    form.listbox(name='list', value='Option 1', options=OPTIONS, x=300, y=560, width=150,
                 height=140, fieldFlags='', fontSize=12, **common)
    form.textfield(name='single', value='Ada Lovelace', x=72, y=640, width=200, height=20,
                   fontSize=12, **common)
    form.textfield(name='multi', value='A first line of text that wraps at spaces\nand a second',
                   x=72, y=540, width=150, height=80, fieldFlags='multiline', fontSize=10,
                   **common)
    form.textfield(name='secret', value='hidden', x=72, y=500, width=150, height=20,
                   fieldFlags='password', fontSize=12, **common)
    form.textfield(name='comb', value='12345', x=72, y=460, width=100, height=20,
                   fieldFlags='comb', maxlen=5, fontSize=12, **common)
    form.textfield(name='auto', value='Automatic', x=72, y=420, width=200, height=30,
                   fontSize=0, **common)
    c.showPage()
    c.save()


if __name__ == '__main__':
    main(sys.argv[1])
