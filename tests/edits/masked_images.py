#!/usr/bin/python3
"""masked_images.py OUT.pdf: a 400 x 200 page with two 16 x 16 images of 100 x 100 units: a grey
one at 50 50 whose /Mask is a stencil hiding its left half, and a red one at 250 50 whose
/SMask makes its left half transparent."""
import sys


def main(path):
    side = 16
    half = side // 2
    stencil = bytes([0xFF, 0x00]) * side  # 1 marks a masked-out sample
    soft = (bytes([0]) * half + bytes([255]) * half) * side
    grey = bytes([0x40]) * (side * side)
    red = bytes([255, 0, 0]) * (side * side)
    content = b'q 100 0 0 100 50 50 cm /Im1 Do Q q 100 0 0 100 250 50 cm /Im2 Do Q'

    def image(extra, data):
        return (b'<< /Type /XObject /Subtype /Image /Width %d /Height %d %s /Length %d >>\n'
                b'stream\n' % (side, side, extra, len(data))) + data + b'\nendstream'

    objects = [
        b'<< /Type /Catalog /Pages 2 0 R >>',
        b'<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
        b'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 200] /Contents 4 0 R '
        b'/Resources << /XObject << /Im1 5 0 R /Im2 7 0 R >> >> >>',
        b'<< /Length %d >>\nstream\n' % len(content) + content + b'\nendstream',
        image(b'/ColorSpace /DeviceGray /BitsPerComponent 8 /Mask 6 0 R', grey),
        image(b'/ImageMask true /BitsPerComponent 1', stencil),
        image(b'/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 8 0 R', red),
        image(b'/ColorSpace /DeviceGray /BitsPerComponent 8', soft),
    ]
    out = bytearray(b'%PDF-1.4\n')
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b'%d 0 obj\n' % number + body + b'\nendobj\n'
    xref = len(out)
    out += b'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    for offset in offsets:
        out += b'%010d 00000 n \n' % offset
    out += b'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1,
                                                                              xref)
    with open(path, 'wb') as handle:
        handle.write(out)


if __name__ == '__main__':
    main(sys.argv[1])
