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


def load(path):
    data = json.loads(subprocess.run(['qpdf', '--json=2', '--json-key=qpdf', '--json-key=acroform',
                                      path], check=True, capture_output=True).stdout)
    return data['qpdf'][1], data.get('acroform', {})


def links(path):
    """One line per link: page, object and target: uri:"..." for a URI action, goto:page:N for
    a GoTo action, page:N for an explicit destination, name:"x",page:N or name:/x,page:N for a
    destination by name."""
    objects, _ = load(path)

    def value(item):
        if isinstance(item, str) and item.endswith(' R'):
            entry = objects.get('obj:' + item, {})
            return entry.get('value', entry.get('stream', {}).get('dict'))
        return item

    root = value(objects['trailer']['value']['/Root'])
    pages = []

    def walk(node):
        ref = node
        node = value(node)
        if '/Kids' in node:
            for kid in node['/Kids']:
                walk(kid)
        else:
            pages.append(ref)

    walk(root['/Pages'])

    def page_of(array):
        array = value(array)
        if isinstance(array, dict):
            array = value(array.get('/D'))
        return 'page:%d' % (pages.index(array[0]) + 1) if array and array[0] in pages else '-'

    def tree_lookup(node, key):
        node = value(node)
        names = node.get('/Names', [])
        for i in range(0, len(names), 2):
            if names[i] == 'u:' + key or names[i] == 'b:' + key.encode().hex():
                return names[i + 1]
        for kid in node.get('/Kids', []):
            found = tree_lookup(kid, key)
            if found is not None:
                return found
        return None

    for index, page in enumerate(pages, 1):
        for entry in value(value(page).get('/Annots', [])) or []:
            annot = value(entry)
            if annot.get('/Subtype') != '/Link':
                continue
            target = '-'
            action = value(annot.get('/A'))
            dest = annot.get('/Dest')
            if isinstance(action, dict):
                if action.get('/S') == '/URI':
                    target = 'uri:"%s"' % value(action['/URI'])[2:]
                elif action.get('/S') == '/GoTo':
                    target = 'goto:' + page_of(action['/D'])
            elif isinstance(dest, list):
                target = page_of(dest)
            elif isinstance(dest, str) and dest.startswith('/'):
                found = value(root.get('/Dests', {})).get(dest)
                target = 'name:%s,%s' % (dest, page_of(found) if found else '-')
            elif isinstance(dest, str) and dest[:2] in ('u:', 'b:'):
                name = dest[2:] if dest.startswith('u:') else bytes.fromhex(dest[2:]).decode()
                found = tree_lookup(value(root.get('/Names', {})).get('/Dests', {}), name)
                target = 'name:"%s",%s' % (name, page_of(found) if found else '-')
            print(index, entry.split()[0], 'Link', 'target=' + target)


def fields(path):
    """One line per widget of the form: page, object and field=, ft=, ff=, then the widget's
    h=, bc=, bg= and da= as the object holds them ("-" when absent)."""
    objects, acroform = load(path)

    def value(item):
        if isinstance(item, str) and item.endswith(' R'):
            entry = objects.get('obj:' + item, {})
            return entry.get('value', entry.get('stream', {}).get('dict'))
        return item

    def colour(item):
        item = value(item)
        return ','.join(repr(float(value(v))) for v in item) if isinstance(item, list) and item else '-'

    for field in acroform.get('fields', []):
        widget = value(field['object'])
        mk = value(widget.get('/MK', {})) or {}
        da = value(widget.get('/DA'))
        print(field.get('pageposfrom1', '-'), field['object'].split()[0], 'Widget',
              'field=' + quoted(field['fullname']), 'ft=' + field['fieldtype'].lstrip('/'),
              'ff=%d' % field['fieldflags'], 'h=' + (value(widget.get('/H')) or '/I').lstrip('/'),
              'bc=' + colour(mk.get('/BC')), 'bg=' + colour(mk.get('/BG')),
              'da=' + (quoted(da[2:]) if isinstance(da, str) else '""'))


def form(path):
    """The fields as qpdf describes them: name, type, flags, value, default value, page and
    the widget's rectangle, one line each, in the order of the form."""
    _, acroform = load(path)
    for field in acroform.get('fields', []):
        rect = [round(v, 3) for v in field.get('annotation', {}).get('rect', [])]
        print(json.dumps([field['fullname'], field['fieldtype'], field['fieldflags'],
                          field.get('value'), field.get('defaultvalue'), field.get('pageposfrom1'),
                          rect, field.get('annotation', {}).get('appearancestate')],
                         ensure_ascii=False))


def appearances(path):
    """One line per object with an /AP entry: its number and the entry as qpdf gives it."""
    objects, _ = load(path)
    for key in sorted(objects):
        if not key.startswith('obj:'):
            continue
        item = objects[key].get('value')
        if isinstance(item, dict) and '/AP' in item:
            print(key[4:].split(' ')[0], json.dumps(item['/AP'], separators=(', ', ': ')))


if __name__ == '__main__':
    if sys.argv[1] == '--appearances':
        appearances(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == '--form':
        form(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == '--links':
        links(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == '--fields':
        fields(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == '--object':
        show_object(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == '--raw':
        raw_string(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        main(sys.argv[1])
