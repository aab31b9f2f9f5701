#!/usr/bin/python3
"""reportlab_buttons.py OUT: a page of button fields made by reportlab: check boxes in the five
border styles (all checked but the solid one), a radio group of two with a wide border, and
two check boxes that button_fixture.js changes: one loses its caption, one is turned."""
import sys

from reportlab.lib.colors import blue, red, white, yellow
from reportlab.pdfgen import canvas

STYLES = ['solid', 'dashed', 'bevelled', 'inset', 'underlined']


def main(path):
    c = canvas.Canvas(path, pagesize=(612, 792))
    form = c.acroForm
    for index, style in enumerate(STYLES):
        form.checkbox(name='box_' + style, x=72 + 60 * index, y=700, size=30,
                      checked=style != 'solid', borderColor=red, fillColor=yellow,
                      borderWidth=2, borderStyle=style, buttonStyle='check')
    form.checkbox(name='plain', x=72, y=600, size=30, checked=True, borderColor=blue,
                  fillColor=white, borderWidth=1, buttonStyle='cross')
    form.checkbox(name='turned', x=132, y=600, size=30, checked=True, borderColor=blue,
                  fillColor=white, borderWidth=1, buttonStyle='star')
    form.radio(name='size', value='small', selected=False, x=72, y=500, size=24,
               borderColor=blue, fillColor=white, borderWidth=3)
    form.radio(name='size', value='large', selected=True, x=112, y=500, size=24,
               borderColor=blue, fillColor=white, borderWidth=3)
    c.showPage()
    c.save()


if __name__ == '__main__':
    main(sys.argv[1])
