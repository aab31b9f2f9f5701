#!/usr/bin/python3
"""annotation_kinds.py OUT: two Letter pages, the second turned a quarter (/Rotate 90), each with
the same annotations as other editors write them:

- the sentence "you can            to extract it." in Courier 14 at (72, 700), with a gap of ten
  letters that a FileAttachment annotation's appearance fills with the blue words "click here"
  (Rect [139.2 696 223.2 712]);
- a FreeText annotation with an appearance: a red frame around "Typewriter text" in Helvetica
  12 (Rect [72 600 300 640]);
- FileAttachment annotations without an appearance, one of each icon: PushPin, Paperclip,
  Graph, Tag (Rects 20 x 20 points at x 100, 160, 220, 280, y 480);
- a Square annotation with an appearance: a green frame 3 points wide filled yellow
  (Rect [350 380 550 560]).

Written by hand, object by object, with a correct cross-reference table."""
import sys

COURIER_STEP = 14 * 0.6


def stream(dictionary, data):
    data = data.encode('latin-1')
    return b'<< ' + dictionary.encode('latin-1') + b' /Length %d >>\nstream\n' % len(data) + \
        data + b'\nendstream'


def main(out):
    objects = {}
    # 1 catalog, 2 pages, 3 Courier, 4 Helvetica, 5 embedded file, 6 file specification.
    objects[1] = b'<< /Type /Catalog /Pages 2 0 R >>'
    objects[3] = b'<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>'
    objects[4] = (b'<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica '
                  b'/Encoding /WinAnsiEncoding >>')
    objects[5] = stream('/Type /EmbeddedFile', 'The attached file.\n')
    objects[6] = b'<< /Type /Filespec /F (attached.txt) /UF (attached.txt) /EF << /F 5 0 R >> >>'

    gap_left = 72 + 8 * COURIER_STEP
    gap_right = gap_left + 10 * COURIER_STEP
    content = ('BT /F1 14 Tf 72 700 Td (you can ) Tj ET\n'
               'BT /F1 14 Tf %.1f 700 Td ( to extract it.) Tj ET\n' % gap_right)

    kids = []
    number = 7
    for rotate in (0, 90):
        page, contents = number, number + 1
        number += 2
        objects[contents] = stream('', content)
        annots = []

        attachment_ap = number
        objects[attachment_ap] = stream(
            '/Type /XObject /Subtype /Form /BBox [0 0 84 16] '
            '/Resources << /Font << /F1 3 0 R >> >>',
            'BT /F1 14 Tf 0 0 1 rg 0 4 Td (click here) Tj ET')
        objects[number + 1] = (
            b'<< /Type /Annot /Subtype /FileAttachment /Rect [%.1f 696 %.1f 712] /F 4 '
            b'/FS 6 0 R /Name /PushPin /Contents (attached.txt) /AP << /N %d 0 R >> '
            b'/P %d 0 R >>' % (gap_left, gap_right, attachment_ap, page))
        annots.append(number + 1)
        number += 2

        free_text_ap = number
        objects[free_text_ap] = stream(
            '/Type /XObject /Subtype /Form /BBox [0 0 228 40] '
            '/Resources << /Font << /Helv 4 0 R >> >>',
            '1 0 0 RG 2 w 1 1 226 38 re S\n'
            'BT /Helv 12 Tf 0 g 8 15 Td (Typewriter text) Tj ET')
        objects[number + 1] = (
            b'<< /Type /Annot /Subtype /FreeText /Rect [72 600 300 640] /F 4 '
            b'/Contents (Typewriter text) /DA (/Helv 12 Tf 0 g) /AP << /N %d 0 R >> '
            b'/P %d 0 R >>' % (free_text_ap, page))
        annots.append(number + 1)
        number += 2

        for i, icon in enumerate(('PushPin', 'Paperclip', 'Graph', 'Tag')):
            left = 100 + 60 * i
            objects[number] = (
                b'<< /Type /Annot /Subtype /FileAttachment /Rect [%d 480 %d 500] /F 4 '
                b'/FS 6 0 R /Name /%s /C [0.8 0.1 0.1] /Contents (attached.txt) /P %d 0 R >>'
                % (left, left + 20, icon.encode(), page))
            annots.append(number)
            number += 1

        square_ap = number
        objects[square_ap] = stream(
            '/Type /XObject /Subtype /Form /BBox [0 0 200 180]',
            '1 1 0 rg 0 0.5 0 RG 3 w 1.5 1.5 197 177 re B')
        objects[number + 1] = (
            b'<< /Type /Annot /Subtype /Square /Rect [350 380 550 560] /F 4 /C [0 0.5 0] '
            b'/IC [1 1 0] /BS << /W 3 >> /AP << /N %d 0 R >> /P %d 0 R >>'
            % (square_ap, page))
        annots.append(number + 1)
        number += 2

        objects[page] = (
            b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate %d '
            b'/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R /Annots [%s] >>'
            % (rotate, contents, b' '.join(b'%d 0 R' % a for a in annots)))
        kids.append(page)

    objects[2] = b'<< /Type /Pages /Kids [%s] /Count %d >>' % (
        b' '.join(b'%d 0 R' % k for k in kids), len(kids))

    pdf = bytearray(b'%PDF-1.7\n%\xe2\xe3\xcf\xd3\n')
    offsets = {}
    for n in sorted(objects):
        offsets[n] = len(pdf)
        pdf += b'%d 0 obj\n' % n + objects[n] + b'\nendobj\n'
    xref = len(pdf)
    count = max(objects) + 1
    pdf += b'xref\n0 %d\n0000000000 65535 f \n' % count
    for n in range(1, count):
        pdf += b'%010d 00000 n \n' % offsets[n]
    pdf += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (count, xref)
    with open(out, 'wb') as f:
        f.write(pdf)


if __name__ == '__main__':
    main(sys.argv[1])
