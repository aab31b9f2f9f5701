#!/usr/bin/env python3
"""Lists the highlight annotations of a PDF file as qpdf reads them, one per line:
page|title|colour|contents|popup open, pages numbered from 1, contents with line breaks as \\n."""
import json
import subprocess
import sys


def text(value):
    if isinstance(value, str) and value.startswith(("u:", "b:")):
        value = value[2:]
    return value


def main():
    listed = subprocess.run(["qpdf", "--json=2", sys.argv[1]], check=True,
                            capture_output=True, text=True).stdout
    document = json.loads(listed)
    objects = document["qpdf"][1]

    def resolve(value):
        while isinstance(value, str) and value.endswith(" R"):
            value = objects["obj:" + value].get("value")
        return value

    for number, page in enumerate(document["pages"], start=1):
        dictionary = resolve(page["object"])
        for entry in resolve(dictionary.get("/Annots", [])) or []:
            annotation = resolve(entry)
            if annotation.get("/Subtype") != "/Highlight":
                continue
            colour = " ".join("%g" % round(c * 255) for c in resolve(annotation.get("/C", [])))
            popup = resolve(annotation.get("/Popup")) or {}
            contents = text(annotation.get("/Contents", "")).replace("\r", "\\r")
            print("%d|%s|%s|%s|%s" % (number, text(annotation.get("/T", "")), colour,
                                      contents.replace("\n", "\\n"),
                                      "open" if popup.get("/Open") else "closed"))


main()
