#!/usr/bin/python3
"""script_form.py OUT SPEC: a page of text fields made by reportlab, then given its scripts by
qpdf (--json-output, edited, --json-input). SPEC is JSON:
  fields      names of the text fields, one under the other (default a, b, c, total)
  values      initial values by name
  calculate, keystroke, format, validate   scripts by field name (the field's /AA C, K, F, V)
  mouseup, mousedown, focus, blur   scripts by field name (the widget's /AA U, D, Fo, Bl)
  pages       more pages of text fields: a list of name lists, page 2 onwards
  hidden      names of fields whose widget is hidden (/F 2)
  rotate      the /Rotate of every page
  order       the calculation order /CO, field names
  documentScripts  document-level scripts by name (catalog /Names /JavaScript)
  openScript  a script open action
  noForm      true: the catalog loses /AcroForm
  checkboxes  names of check boxes; radios: {group: [export values]}; choices: {name: [options]}
  listboxes   {name: [options]}: list boxes 46 high at font size 10 (four rows show); the
              value is the first option unless values gives one ("" for none)
  pushbuttons names of check boxes made push buttons captioned "Old"
  parents     {parent: [kid names]}: the kids become the terminal fields of a new text field
  flags       field flags by name (/Ff)
  maxlen      length limits by name (/MaxLen)
  heights     field heights by name (default 24)
  info        document information entries by key ("Title": "...")
  titles      new partial names (/T) by field name, given last, so two fields can share one"""
import json
import os
import subprocess
import sys
import tempfile

from reportlab.pdfgen import canvas


def script(text):
    return {'/S': '/JavaScript', '/JS': 'u:' + text}


def main(out, spec):
    # The intermediate files go with their folder however the run ends.
    with tempfile.TemporaryDirectory() as work:
        make(out, spec, work)


def make(out, spec, work):
    fields = spec.get('fields', ['a', 'b', 'c', 'total'])
    values = spec.get('values', {})
    made = os.path.join(work, 'made.pdf')
    c = canvas.Canvas(made, pagesize=(612, 792))
    for index, name in enumerate(fields):
        c.acroForm.textfield(name=name, x=72, y=700 - 40 * index, width=200,
                             height=spec.get('heights', {}).get(name, 24),
                             value=values.get(name, ''))
    for index, name in enumerate(spec.get('checkboxes', []) + spec.get('pushbuttons', [])):
        c.acroForm.checkbox(name=name, x=350, y=700 - 40 * index, size=20, checked=False)
    for index, (group, exports) in enumerate(sorted(spec.get('radios', {}).items())):
        for number, export in enumerate(exports):
            c.acroForm.radio(name=group, value=export, selected=number == 0,
                             x=420 + 30 * number, y=700 - 40 * index, size=20)
    for index, (name, options) in enumerate(sorted(spec.get('choices', {}).items())):
        c.acroForm.choice(name=name, value=options[0], options=options, x=350,
                          y=400 - 40 * index, width=150, height=20, fieldFlags='combo')
    for index, (name, options) in enumerate(sorted(spec.get('listboxes', {}).items())):
        c.acroForm.listbox(name=name, value=values.get(name) or options[0], options=options,
                           x=72, y=300 - 60 * index, width=150, height=46, fontSize=10)
    for names in spec.get('pages', []):
        c.showPage()
        for index, name in enumerate(names):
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
                        ('validate', '/V'), ('mouseup', '/U'), ('mousedown', '/D'),
                        ('focus', '/Fo'), ('blur', '/Bl')):
        for name, text in spec.get(key, {}).items():
            field = objects[by_name[name]]['value']
            field.setdefault('/AA', {})[letter] = script(text)
    for name in spec.get('pushbuttons', []):
        button = objects[by_name[name]]['value']
        button['/Ff'] = 65536
        button.pop('/V', None)
        button['/AS'] = '/Off'
        button.setdefault('/MK', {})['/CA'] = 'u:Old'
    for name in spec.get('listboxes', {}):
        if values.get(name) == '':
            objects[by_name[name]]['value'].pop('/V', None)
            objects[by_name[name]]['value'].pop('/I', None)
            objects[by_name[name]]['value'].pop('/DV', None)
    for name in spec.get('hidden', []):
        objects[by_name[name]]['value']['/F'] = 2
    if 'rotate' in spec:
        for entry in objects.values():
            value = entry.get('value')
            if isinstance(value, dict) and value.get('/Type') == '/Page':
                value['/Rotate'] = spec['rotate']
    for name, flags in spec.get('flags', {}).items():
        objects[by_name[name]]['value']['/Ff'] = flags
    for name, limit in spec.get('maxlen', {}).items():
        objects[by_name[name]]['value']['/MaxLen'] = limit
    added = []
    next_number = max(int(key.split()[0][4:]) for key in objects if key.startswith('obj:')) + 1
    for parent, kids in sorted(spec.get('parents', {}).items()):
        key = 'obj:%d 0 R' % next_number
        reference = '%d 0 R' % next_number
        next_number += 1
        objects[key] = {'value': {'/T': 'u:' + parent, '/FT': '/Tx',
                                  '/Kids': [by_name[kid][4:] for kid in kids]}}
        added.append(key)
        listed = objects[form]['value']['/Fields']
        for kid in kids:
            objects[by_name[kid]]['value']['/Parent'] = reference
            objects[by_name[kid]]['value'].pop('/FT', None)
            listed.remove(by_name[kid][4:])
        listed.append(reference)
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
    if 'info' in spec:
        trailer = document['qpdf'][1]['trailer']['value']
        key = 'obj:%d 0 R' % next_number
        objects[key] = {'value': {'/' + name: 'u:' + text for name, text in spec['info'].items()}}
        trailer['/Info'] = '%d 0 R' % next_number
        added.append(key)
    for name, title in spec.get('titles', {}).items():
        objects[by_name[name]]['value']['/T'] = 'u:' + title
    edited = os.path.join(work, 'edited.json')
    with open(edited, 'w') as handle:
        json.dump(document, handle)
    # The whole file is written anew from the JSON, so that new objects can join it.
    subprocess.run(['qpdf', '--json-input', edited, out], check=True)


if __name__ == '__main__':
    main(sys.argv[1], json.loads(sys.argv[2]))
