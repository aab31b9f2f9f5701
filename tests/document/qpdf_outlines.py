#!/usr/bin/env python3
"""Prints the outline in the JSON that `qpdf --json --json-key=outlines` wrote to the file named
by the first argument, an item a line: two spaces per level of depth, the title, then (with
--details) a tab, "open" or "closed", a tab and the object of the destination page ("-" when
there is none)."""
import json
import sys


def walk(items, depth, details, out):
    for item in items:
        line = "  " * depth + item["title"]
        if details:
            dest = item.get("dest")
            page = dest[0] if isinstance(dest, list) and dest else "-"
            line += "\t" + ("open" if item.get("open") else "closed") + "\t" + str(page)
        out.append(line)
        walk(item.get("kids", []), depth + 1, details, out)


def main():
    details = "--details" in sys.argv[2:]
    with open(sys.argv[1], encoding="utf-8") as source:
        document = json.load(source)
    out = []
    walk(document.get("outlines", []), 0, details, out)
    sys.stdout.write("".join(line + "\n" for line in out))


if __name__ == "__main__":
    main()
