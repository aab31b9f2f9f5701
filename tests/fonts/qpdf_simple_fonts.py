#!/usr/bin/env python3
"""Prints what qpdf reads of every simple font with a descriptor in a PDF, one font a line:

    font N flags F bbox L B R T ascent A descent D missing M program K size S
        first C widths W,W,... base NAME diffs CODE=NAME,...

(one line, fields separated by single spaces). K is the descriptor key's kind (0 none,
1 FontFile, 2 FontFile2, 3/4/5 FontFile3 Type1C/CIDFontType0C/OpenType), S the length of the
stream data as qpdf decodes it. NAME is the encoding's base name or "-"; diffs are the codes
the /Differences array sets, as the array lists them.
"""

import json
import subprocess
import sys


def main():
    pdf = sys.argv[1]
    data = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", pdf],
                                     check=True, capture_output=True).stdout)
    objects = data["qpdf"][1]

    def value(item):
        if isinstance(item, str) and item.endswith(" R"):
            entry = objects.get("obj:" + item, {})
            return entry.get("value", entry.get("stream", {}).get("dict"))
        return item

    def number(item):
        return value(item) if item is not None else 0

    for key, entry in objects.items():
        font = entry.get("value")
        if not isinstance(font, dict) or font.get("/Type") != "/Font":
            continue
        if font.get("/Subtype") not in ("/Type1", "/TrueType", "/MMType1"):
            continue
        descriptor = value(font.get("/FontDescriptor"))
        if not isinstance(descriptor, dict):
            continue
        box = [number(v) for v in (value(descriptor.get("/FontBBox")) or [0, 0, 0, 0])]
        left, right = sorted((box[0], box[2]))
        bottom, top = sorted((box[1], box[3]))
        kind, stream = 0, None
        if "/FontFile" in descriptor:
            kind, stream = 1, descriptor["/FontFile"]
        elif "/FontFile2" in descriptor:
            kind, stream = 2, descriptor["/FontFile2"]
        elif "/FontFile3" in descriptor:
            stream = descriptor["/FontFile3"]
            subtype = value(stream).get("/Subtype")
            kind = {"/Type1C": 3, "/CIDFontType0C": 4, "/OpenType": 5}.get(subtype, 0)
        size = 0
        if stream is not None and kind != 0:
            shown = subprocess.run(["qpdf", "--show-object=" + stream.split()[0],
                                    "--filtered-stream-data", pdf],
                                   check=True, capture_output=True).stdout
            size = len(shown)
        widths = [number(w) for w in (value(font.get("/Widths")) or [])]
        encoding = value(font.get("/Encoding"))
        base, diffs = "-", []
        if isinstance(encoding, str):
            base = encoding.lstrip("/")
        elif isinstance(encoding, dict):
            base = (value(encoding.get("/BaseEncoding")) or "/-").lstrip("/")
            code = 0
            for item in value(encoding.get("/Differences")) or []:
                item = value(item)
                if isinstance(item, str):
                    diffs.append("%d=%s" % (code % 256, item.lstrip("/")))
                    code += 1
                else:
                    code = item
        fields = [
            "font", key.split(":")[1].split()[0],
            "flags", str(number(descriptor.get("/Flags"))),
            "bbox", " ".join(str(v) for v in (left, bottom, right, top)),
            "ascent", str(number(descriptor.get("/Ascent"))),
            "descent", str(number(descriptor.get("/Descent"))),
            "missing", str(number(descriptor.get("/MissingWidth"))),
            "program", str(kind), "size", str(size),
            "first", str(number(font.get("/FirstChar"))),
            "widths", ",".join(str(w) for w in widths) or "-",
            "base", base,
            "diffs", ",".join(diffs) or "-",
        ]
        print(" ".join(fields))


if __name__ == "__main__":
    main()
