#!/usr/bin/python3
"""reportlab_form.py OUT: a page of form fields made by reportlab: a text field, a check box,
a radio group of two, a combo box and a list box. reportlab merges each field with its
widget, except the radio group, whose buttons are kids of one field."""
import sys

from reportlab.lib.colors import blue, lightgrey, red
from reportlab.pdfgen import canvas


def main(path):
    c = canvas.Canvas(path, pagesize=(612, 792))
    form = c.acroForm
    c.drawString(72, 720, 'Name:')
    form.textfield(name='name', tooltip='Your name', x=150, y=710, width=200, height=20,
                   value='Ada', borderColor=blue, fillColor=lightgrey, borderWidth=1,
                   fontName='Helvetica', fontSize=10)
    c.drawString(72, 670, 'Agree:')
    form.checkbox(name='agree', tooltip='Agree', x=150, y=665, size=16, checked=True,
                  borderColor=red, buttonStyle='check')
    c.drawString(72, 620, 'Size:')
    form.radio(name='size', value='small', selected=False, x=150, y=615, size=14)
    form.radio(name='size', value='large', selected=True, x=180, y=615, size=14)
    c.drawString(72, 570, 'Colour:')
    form.choice(name='colour', value='Green', options=['Red', 'Green', 'Blue'], x=150,
                y=560, width=120, height=20, borderColor=blue)
    c.drawString(72, 520, 'Fruit:')
    form.listbox(name='fruit', value='Pear', options=['Apple', 'Pear', 'Plum'], x=150,
                 y=460, width=120, height=60, fieldFlags='')
    c.showPage()
    c.save()


if __name__ == '__main__':
    main(sys.argv[1])
