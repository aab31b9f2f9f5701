#!/usr/bin/python3
"""reportlab_fields.py OUT [COUNT PAGES]: a form made by reportlab: a text field, a multiline
field, a comb of five, a password field, a long single-line field, a check box, a radio group, a
combo box and a list box. With COUNT and PAGES: COUNT text fields spread over PAGES pages."""
import sys

from reportlab.pdfgen import canvas


def small(c):
    form = c.acroForm
    form.textfield(name='name', x=150, y=710, width=200, height=20, value='Ada',
                   fontName='Helvetica', fontSize=10)
    form.textfield(name='notes', x=150, y=620, width=200, height=70, value='',
                   fieldFlags='multiline', fontName='Helvetica', fontSize=10)
    form.textfield(name='code', x=150, y=580, width=100, height=20, value='', maxlen=5,
                   fieldFlags='comb', fontName='Helvetica', fontSize=12)
    form.textfield(name='secret', x=150, y=545, width=120, height=20, value='',
                   fieldFlags='password', fontName='Helvetica', fontSize=12)
    form.textfield(name='long', x=150, y=510, width=80, height=20, value='', fontName='Helvetica',
                   fontSize=0)
    form.checkbox(name='agree', x=150, y=470, size=16, checked=False, buttonStyle='check')
    form.radio(name='size', value='small', selected=False, x=150, y=430, size=14)
    form.radio(name='size', value='large', selected=True, x=180, y=430, size=14)
    form.choice(name='colour', value='Green', options=['Red', 'Green', 'Blue'], x=150,
                y=380, width=120, height=20)
    form.listbox(name='fruit', value='Pear', options=['Apple', 'Pear', 'Plum'], x=150,
                 y=300, width=120, height=60, fieldFlags='')
    c.showPage()


def many(c, count, pages):
    form = c.acroForm
    per_page = (count + pages - 1) // pages
    made = 0
    for page in range(pages):
        for i in range(per_page):
            if made == count:
                break
            column, row = divmod(i, 50)
            form.textfield(name='f%d' % made, x=20 + column * 60, y=760 - row * 15, width=55,
                           height=12, value='v%d' % made, fontName='Helvetica', fontSize=8)
            made += 1
        c.showPage()


def main(argv):
    c = canvas.Canvas(argv[1], pagesize=(612, 792))
    if len(argv) > 3:
        many(c, int(argv[2]), int(argv[3]))
    else:
        small(c)
    c.save()


if __name__ == '__main__':
    main(sys.argv)
