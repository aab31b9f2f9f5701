#!/usr/bin/env python3
"""The annotation entries of a PDF file as qpdf reads them, one line per /Annots entry:
page, object number, subtype and key=value pairs (rect, contents, t, ca, c, m, popup,
parent, irt). Texts are in double quotes with quotes, backslashes and control characters
escaped; a missing entry is "-"."""
import json
import subprocess
import sys


def quoted(text):
    out = []
    for ch in text[:60]:
        if ch in '"\\':
            out.append('\\' + ch)
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\r':
            out.append('\\r')
        elif ch == '\t':
            out.append('\\t')
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append('\\x%02x' % ord(ch))
        else:
            out.append(ch)
    return '"' + ''.join(out) + ('..."' if len(text) > 60 else '"')


def main(path):
    data = json.loads(subprocess.run(['qpdf', '--json=2', '--json-key=qpdf', path],
                                     check=True, capture_output=True).stdout)
    objects = data['qpdf'][1]

    def value(item):
        """The value of an object, following a reference."""
        if isinstance(item, str) and item.endswith(' R'):
            entry = objects.get('obj:' + item, {})
            return entry.get('value', entry.get('stream', {}).get('dict'))
        return item

    def text(item):
        item = value(item)
        if isinstance(item, str) and item.startswith('u:'):
            return item[2:]
        if isinstance(item, str) and item.startswith('b:'):
            return bytes.fromhex(item[2:]).decode('latin-1')
        return None

    def number_of(item):
        return int(item.split()[0]) if isinstance(item, str) and item.endswith(' R') else None

    root = value(objects['trailer']['value']['/Root'])
    pages = []

    def walk(node):
        node = value(node)
        if node.get('/Type') == '/Pages' or '/Kids' in node:
            for kid in node.get('/Kids', []):
                walk(kid)
        else:
            pages.append(node)

    walk(root['/Pages'])
    for index, page in enumerate(pages, 1):
        for entry in value(page.get('/Annots', [])) or []:
            annot = value(entry)
            fields = [str(index), str(number_of(entry) or '-')]
            if not isinstance(annot, dict):
                print(' '.join(fields + ['-']))
                continue
            fields.append(annot.get('/Subtype', '-').lstrip('/'))
            rect = value(annot.get('/Rect'))
            if isinstance(rect, list) and len(rect) == 4:
                nums = [float(value(v)) for v in rect]
                rect = [min(nums[0], nums[2]), min(nums[1], nums[3]),
                        max(nums[0], nums[2]), max(nums[1], nums[3])]
                fields.append('rect=' + ','.join(repr(v) for v in rect))
            else:
                fields.append('rect=-')
            for key, name in (('/Contents', 'contents'), ('/T', 't'), ('/M', 'm')):
                t = text(annot.get(key)) if key in annot else None
                fields.append(name + '=' + (quoted(t) if t is not None else '-'))
            ca = value(annot.get('/CA'))
            fields.append('ca=' + (repr(float(ca)) if isinstance(ca, (int, float)) else '-'))
            c = value(annot.get('/C'))
            fields.append('c=' + (','.join(repr(float(value(v))) for v in c)
                                  if isinstance(c, list) and c else '-'))
            for key, name in (('/Popup', 'popup'), ('/Parent', 'parent'), ('/IRT', 'irt')):
                fields.append(name + '=' + str(number_of(annot.get(key)) or '-'))
            print(' '.join(fields))


def show_object(number, path):
    """Every entry of one object as "key json" lines, values as qpdf gives them."""
    data = json.loads(subprocess.run(['qpdf', '--json=2', '--json-key=qpdf', path],
                                     check=True, capture_output=True).stdout)
    entry = data['qpdf'][1]['obj:%s 0 R' % number]
    item = entry.get('value', entry.get('stream', {}).get('dict'))
    def whole(value):
        """Numbers by value: 101.0 and 101 are the same number."""
        if isinstance(value, float) and value == int(value):
            return int(value)
        if isinstance(value, list):
            return [whole(v) for v in value]
        if isinstance(value, dict):
            return {k: whole(v) for k, v in value.items()}
        return value

    for key in sorted(item):
        print(key, json.dumps(whole(item[key]), ensure_ascii=False, separators=(', ', ': ')))


def raw_string(number, key, path):
    """The bytes of a string entry as qpdf shows the object: hexadecimal for a string of bytes
    beyond printable ASCII, else the literal."""
    text = subprocess.run(['qpdf', '--show-object=%s' % number, path], check=True,
                          capture_output=True).stdout.decode('latin-1')
    rest = text[text.index(key + ' ') + len(key):].lstrip()
    if rest.startswith('<'):
        print(rest[1:rest.index('>')].lower())
    else:
        print(rest[:rest.index(')') + 1])


if __name__ == '__main__':
    if sys.argv[1] == '--object':
        show_object(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == '--raw':
        raw_string(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        main(sys.argv[1])
