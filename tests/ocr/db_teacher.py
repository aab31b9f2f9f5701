#!/usr/bin/python3
"""Answers the pattern database's questions as an operator would, from the page maker's glyphs.

usage: db_teacher.py GLYPHS OUT ASKED -- COMMAND...

Runs COMMAND; each time it asks about a box (the box's place is shown before the question), the
character the page maker set there is typed, as UTF-8 with a line feed. The command's standard
output goes to OUT; ASKED receives one line for each question: the box's left and top edge and
the answer given.
"""
import re
import subprocess
import sys

PROMPT = b"(ALT+RET to store into RAM only) : "
BOX = re.compile(rb"# show box +x= *(-?\d+) +(-?\d+) d= *(\d+) +(\d+)")


def read_glyphs(path):
    glyphs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            number, char, left, right, base = line.rstrip("\n").split("\t")
            if char.strip():
                glyphs.append((char, float(left), float(right), float(base)))
    return glyphs


def nearest(glyphs, x, y, w, h):
    """The glyph the box covers: horizontally inside it, its base line nearest the box's."""
    centre = x + w / 2.0
    bottom = y + h
    best, best_cost = "", None
    for char, left, right, base in glyphs:
        if not left - 2 <= centre <= right + 2:
            continue
        cost = abs(base - bottom)
        if best_cost is None or cost < best_cost:
            best, best_cost = char, cost
    return best


def main(argv):
    split = argv.index("--")
    glyphs = read_glyphs(argv[1])
    out_path, asked_path = argv[2], argv[3]
    command = argv[split + 1:]
    with open(out_path, "wb") as out, open(asked_path, "w", encoding="utf-8") as asked:
        proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=out,
                                stderr=subprocess.PIPE)
        seen = b""
        while True:
            chunk = proc.stderr.read1(65536)
            if not chunk:
                break
            seen += chunk
            while PROMPT in seen:
                before, seen = seen.split(PROMPT, 1)
                boxes = BOX.findall(before)
                answer = ""
                if boxes:
                    x, y, w, h = (int(v) for v in boxes[-1])
                    answer = nearest(glyphs, x, y, w, h)
                    asked.write("%d %d %s\n" % (x, y, answer))
                proc.stdin.write(answer.encode("utf-8") + b"\n")
                proc.stdin.flush()
        proc.stdin.close()
        return proc.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
