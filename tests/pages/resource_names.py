#!/usr/bin/env python3
"""Prints the resource names of every page of a file, one "PAGE KIND NAME" a line.

Reads the JSON that `qpdf --json --json-key=pages --json-key=qpdf` writes (version 2) from the
file named on the command line, and follows the /Resources of each page object (a dictionary or
a reference) to its sub-dictionaries of the kinds content names: ExtGState, ColorSpace, Pattern,
Shading, XObject and Font.
"""

import json
import sys

KINDS = ("/ExtGState", "/ColorSpace", "/Pattern", "/Shading", "/XObject", "/Font")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        data = json.load(f)
    objects = data["qpdf"][1]

    def resolve(value):
        while isinstance(value, str) and value.endswith(" R"):
            value = objects.get("obj:" + value, {}).get("value")
        return value

    for number, page in enumerate(data["pages"], 1):
        dictionary = resolve(page["object"]) or {}
        resources = resolve(dictionary.get("/Resources")) or {}
        for kind in KINDS:
            for name in sorted((resolve(resources.get(kind)) or {}).keys()):
                print(number, kind[1:], name)


if __name__ == "__main__":
    main()
