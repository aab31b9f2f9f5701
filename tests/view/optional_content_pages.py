#!/usr/bin/python3
"""optional_content_pages.py OUT [on|off]: two Letter pages whose content sits in optional-content
groups (layers), some of which the document's default configuration turns off. "on" (the
default) writes the configuration as BaseState /ON with the hidden groups under /OFF; "off"
writes BaseState /OFF with the shown groups under /ON: both hide the same content.

Groups: Shown (on), Margin (off), Copy 2, Copy 3 and Copy 4 (off). Every line of text holds the
word "needle" once. Page 1, top down:
- "First needle line" without a layer;
- "Margin needle note" in Margin (hidden), at the right margin;
- "Quoted needle words" in Shown, with three more copies stacked on it in Copy 2, 3 and 4, and
  one in Margin: shown once;
- membership dictionaries over Shown and Margin: /AnyOn "Any on needle" (shown), /AllOn
  "All on needle" (hidden), /AnyOff "Any off needle" (shown), /AllOff "All off needle"
  (hidden); a visibility expression [/And Shown [/Not Margin]] "Expression needle" (shown);
  one with a single group (not an array) Margin "Single needle" (hidden);
- "Nested needle" in Shown inside Margin (hidden);
- inside one BT and ET, "Split " shown, "secret needle " marked with Margin (hidden), "line"
  shown;
- a form XObject whose own /OC is Margin, "Form needle" (hidden);
- a form XObject without /OC whose content marks "Inner needle" with Margin through the form's
  own property list (hidden), beside "Form shown needle" (shown);
- a red square path in Margin (hidden) and a blue one in Shown (shown);
- an image XObject (red) whose /OC is Margin (hidden);
- a Square annotation whose /OC is Margin (hidden) and a FreeText annotation whose /OC is Shown
  reading "Typed" in its appearance (shown).
Page 2: "Second page needle" (shown), "Hidden page needle" in Copy 2 (hidden), "Last needle"
(shown).

So pdftotext finds "needle" 6 times on page 1 and 2 times on page 2."""
import sys


def stream(dictionary, data):
    if isinstance(data, str):
        data = data.encode('latin-1')
    return b'<< ' + dictionary.encode('latin-1') + b' /Length %d >>\nstream\n' % len(data) + \
        data + b'\nendstream'


def text(x, y, words, size=14):
    return 'BT /F1 %d Tf %d %d Td (%s) Tj ET\n' % (size, x, y, words)


def main(out, base):
    shown, margin, copy2, copy3, copy4 = 10, 11, 12, 13, 14
    groups = [shown, margin, copy2, copy3, copy4]
    off = [margin, copy2, copy3, copy4]
    objects = {}
    refs = lambda numbers: ' '.join('%d 0 R' % n for n in numbers)
    if base == 'off':
        default = '<< /Name (Default) /BaseState /OFF /ON [%s] /Order [%s] >>' % (
            refs([shown]), refs(groups))
    else:
        default = '<< /Name (Default) /OFF [%s] /Order [%s] >>' % (refs(off), refs(groups))
    objects[1] = ('<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [%s] /D %s >> >>' %
                  (refs(groups), default)).encode()
    objects[2] = b'<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>'
    objects[5] = b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>'
    for number, name in zip(groups, ['Shown', 'Margin', 'Copy 2', 'Copy 3', 'Copy 4']):
        objects[number] = ('<< /Type /OCG /Name (%s) >>' % name).encode()
    # Membership dictionaries.
    objects[20] = ('<< /Type /OCMD /OCGs [%s] /P /AnyOn >>' % refs([shown, margin])).encode()
    objects[21] = ('<< /Type /OCMD /OCGs [%s] /P /AllOn >>' % refs([shown, margin])).encode()
    objects[22] = ('<< /Type /OCMD /OCGs [%s] /P /AnyOff >>' % refs([shown, margin])).encode()
    objects[23] = ('<< /Type /OCMD /OCGs [%s] /P /AllOff >>' % refs([shown, margin])).encode()
    objects[24] = ('<< /Type /OCMD /VE [/And %d 0 R [/Not %d 0 R]] >>' % (shown, margin)).encode()
    objects[25] = ('<< /Type /OCMD /OCGs %d 0 R >>' % margin).encode()
    # Form XObjects and the image.
    objects[30] = stream('/Type /XObject /Subtype /Form /BBox [0 0 300 30] /OC %d 0 R '
                         '/Resources << /Font << /F1 5 0 R >> >>' % margin,
                         text(0, 10, 'Form needle'))
    objects[31] = stream('/Type /XObject /Subtype /Form /BBox [0 0 400 30] '
                         '/Resources << /Font << /F1 5 0 R >> /Properties << /In %d 0 R >> >>'
                         % margin,
                         text(0, 10, 'Form shown needle') +
                         '/OC /In BDC\n' + text(200, 10, 'Inner needle') + 'EMC\n')
    objects[32] = stream('/Type /XObject /Subtype /Image /Width 1 /Height 1 '
                         '/ColorSpace /DeviceRGB /BitsPerComponent 8 /OC %d 0 R' % margin,
                         b'\xff\x00\x00')
    # Annotations.
    objects[40] = stream('/Type /XObject /Subtype /Form /BBox [0 0 100 60]',
                         '1 0 0 rg 0 0 100 60 re f')
    objects[41] = ('<< /Type /Annot /Subtype /Square /Rect [450 100 550 160] /F 4 /C [1 0 0] '
                   '/OC %d 0 R /AP << /N 40 0 R >> /P 3 0 R >>' % margin).encode()
    objects[42] = stream('/Type /XObject /Subtype /Form /BBox [0 0 120 30] '
                         '/Resources << /Font << /F1 5 0 R >> >>',
                         '0 0 1 RG 1 w 0.5 0.5 119 29 re S ' + text(6, 9, 'Typed', 12))
    objects[43] = ('<< /Type /Annot /Subtype /FreeText /Rect [300 100 420 130] /F 4 '
                   '/Contents (Typed) /DA (/F1 12 Tf 0 g) /OC %d 0 R /AP << /N 42 0 R >> '
                   '/P 3 0 R >>' % shown).encode()

    page1 = (text(72, 720, 'First needle line') +
             '/OC /Margin BDC\n' + text(430, 690, 'Margin needle note', 10) + 'EMC\n' +
             '/OC /Shown BDC\n' + text(72, 660, 'Quoted needle words') + 'EMC\n' +
             '/OC /Copy2 BDC\n' + text(72, 660, 'Quoted needle words') + 'EMC\n' +
             '/OC /Copy3 BDC\n' + text(72, 660, 'Quoted needle words') + 'EMC\n' +
             '/OC /Copy4 BDC\n' + text(72, 660, 'Quoted needle words') + 'EMC\n' +
             '/OC /Margin BDC\n' + text(72, 660, 'Quoted needle words') + 'EMC\n' +
             '/OC /AnyOn BDC\n' + text(72, 620, 'Any on needle') + 'EMC\n' +
             '/OC /AllOn BDC\n' + text(300, 620, 'All on needle') + 'EMC\n' +
             '/OC /AnyOff BDC\n' + text(72, 590, 'Any off needle') + 'EMC\n' +
             '/OC /AllOff BDC\n' + text(300, 590, 'All off needle') + 'EMC\n' +
             '/OC /Expr BDC\n' + text(72, 560, 'Expression needle') + 'EMC\n' +
             '/OC /Single BDC\n' + text(300, 560, 'Single needle') + 'EMC\n' +
             '/OC /Margin BDC /OC /Shown BDC\n' + text(72, 530, 'Nested needle') +
             'EMC EMC\n' +
             'BT /F1 14 Tf 300 520 Td (Split ) Tj /OC /Margin BDC (secret needle ) Tj EMC '
             '(line) Tj ET\n' +
             'q 1 0 0 1 72 480 cm /FmHidden Do Q\n' +
             'q 1 0 0 1 72 440 cm /FmInner Do Q\n' +
             '/OC /Margin BDC 1 0 0 rg 72 300 100 100 re f EMC\n' +
             '/OC /Shown BDC 0 0 1 rg 200 300 100 100 re f EMC\n' +
             'q 100 0 0 100 330 300 cm /Im Do Q\n')
    properties = ('/Properties << /Shown %d 0 R /Margin %d 0 R /Copy2 %d 0 R /Copy3 %d 0 R '
                  '/Copy4 %d 0 R /AnyOn 20 0 R /AllOn 21 0 R /AnyOff 22 0 R /AllOff 23 0 R '
                  '/Expr 24 0 R /Single 25 0 R >>' % (shown, margin, copy2, copy3, copy4))
    objects[6] = stream('', page1)
    objects[3] = ('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R '
                  '/Resources << /Font << /F1 5 0 R >> /XObject << /FmHidden 30 0 R '
                  '/FmInner 31 0 R /Im 32 0 R >> %s >> /Annots [41 0 R 43 0 R] >>'
                  % properties).encode()
    page2 = (text(72, 720, 'Second page needle') +
             '/OC /Copy2 BDC\n' + text(72, 690, 'Hidden page needle') + 'EMC\n' +
             text(72, 660, 'Last needle'))
    objects[7] = stream('', page2)
    objects[4] = ('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R '
                  '/Resources << /Font << /F1 5 0 R >> %s >> >>' % properties).encode()

    pdf = bytearray(b'%PDF-1.7\n%\xe2\xe3\xcf\xd3\n')
    offsets = {}
    count = max(objects) + 1
    for n in sorted(objects):
        offsets[n] = len(pdf)
        pdf += b'%d 0 obj\n' % n + objects[n] + b'\nendobj\n'
    xref = len(pdf)
    pdf += b'xref\n0 %d\n' % count
    for n in range(count):
        if n in offsets:
            pdf += b'%010d 00000 n \n' % offsets[n]
        else:
            pdf += b'0000000000 65535 f \n'
    pdf += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (count, xref)
    with open(out, 'wb') as f:
        f.write(pdf)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else 'on')
