#!/usr/bin/python3
"""image_page.py OUT.ps: a page of text with a 40 x 20 RGB picture placed at 100 600 in
320 x 160 units, red on its left half and blue on its right, for Ghostscript to turn into
PDF."""
import sys


def main(path):
    width, height = 40, 20
    row = ('ff0000' * (width // 2)) + ('0000ff' * (width // 2))
    with open(path, 'w') as out:
        out.write('%!PS\n<< /PageSize [612 792] >> setpagedevice\n')
        out.write('/Helvetica findfont 14 scalefont setfont 72 700 moveto (Above the picture) show\n')
        out.write('gsave 100 600 translate 320 160 scale\n')
        out.write(f'{width} {height} 8 [{width} 0 0 -{height} 0 {height}]\n')
        out.write(f'{{currentfile {width * 3} string readhexstring pop}} false 3 colorimage\n')
        for _ in range(height):
            out.write(row + '\n')
        out.write('grestore showpage\n')


if __name__ == '__main__':
    main(sys.argv[1])
