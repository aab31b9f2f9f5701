#!/usr/bin/python3
"""script_form.py OUT SPEC: a page of text fields made by reportlab, then given its scripts by
qpdf (--json-output, edited, --json-input). SPEC is JSON:
  fields      names of the text fields, one under the other (default a, b, c, total)
  values      initial values by name
  calculate, keystroke, format, validate   scripts by field name (the field's /AA C, K, F, V)
  mouseup     scripts by field name (the widget's /AA U)
  order       the calculation order /CO, field names
  documentScripts  document-level scripts by name (catalog /Names /JavaScript)
  openScript  a script open action
  noForm      true: the catalog loses /AcroForm"""
import json
import os
import subprocess
import sys
import tempfile

from reportlab.pdfgen import canvas


def script(text):
    return {'/S': '/JavaScript', '/JS': 'u:' + text}


def main(out, spec):
    fields = spec.get('fields', ['a', 'b', 'c', 'total'])
    values = spec.get('values', {})
    work = tempfile.mkdtemp()
    made = os.path.join(work, 'made.pdf')
    c = canvas.Canvas(made, pagesize=(612, 792))
    for index, name in enumerate(fields):
        c.acroForm.textfield(name=name, x=72, y=700 - 40 * index, width=200, height=24,
                             value=values.get(name, ''))
    c.showPage()
    c.save()
    dumped = os.path.join(work, 'made.json')
    subprocess.run(['qpdf', '--json-output', made, dumped], check=True)
    with open(dumped) as handle:
        document = json.load(handle)
    objects = document['qpdf'][1]
    by_name = {}
    catalog = form = None
    for key, entry in objects.items():
        value = entry.get('value')
        if not isinstance(value, dict):
            continue
        if value.get('/Type') == '/Catalog':
            catalog = key
        if '/Fields' in value:
            form = key
        if isinstance(value.get('/T'), str):
            by_name[value['/T'][2:]] = key
    for key, letter in (('calculate', '/C'), ('keystroke', '/K'), ('format', '/F'),
                        ('validate', '/V'), ('mouseup', '/U')):
        for name, text in spec.get(key, {}).items():
            field = objects[by_name[name]]['value']
            field.setdefault('/AA', {})[letter] = script(text)
    if 'order' in spec:
        objects[form]['value']['/CO'] = [by_name[name][4:] for name in spec['order']]
    root = objects[catalog]['value']
    if 'documentScripts' in spec:
        names = []
        for name, text in sorted(spec['documentScripts'].items()):
            names += ['u:' + name, script(text)]
        root['/Names'] = {'/JavaScript': {'/Names': names}}
    if 'openScript' in spec:
        root['/OpenAction'] = script(spec['openScript'])
    if spec.get('noForm'):
        root.pop('/AcroForm', None)
    # Only the objects changed go back: the update leaves the others as they are.
    changed = {key: objects[key] for key in set(by_name.values()) | {catalog, form} if key}
    document['qpdf'][1] = changed
    edited = os.path.join(work, 'edited.json')
    with open(edited, 'w') as handle:
        json.dump(document, handle)
    subprocess.run(['qpdf', made, out, '--update-from-json=' + edited],
                   check=True)


if __name__ == '__main__':
    main(sys.argv[1], json.loads(sys.argv[2]))
