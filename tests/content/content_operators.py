#!/usr/bin/env python3
"""Prints the operators of decoded content streams, one a line, and "%%" after each file.

A plain tokeniser of PDF content, written apart from the engine's parser so that the two can be
compared: white space and delimiters separate tokens, operands (numbers, names, strings, arrays,
dictionaries, true, false, null) are passed over, and every other run of regular characters is an
operator. An inline image prints as BI alone; its data ends at white space, EI and white space.
"""

import re
import sys

WHITE = b"\x00\t\n\x0c\r "
DELIMITERS = b"()<>[]{}/%"
NUMBER = re.compile(rb"[+-]?(\d+\.?\d*|\.\d+)\Z")


def skip_literal(data, i):
    depth = 0
    while i < len(data):
        c = data[i]
        if c == 0x5C:  # backslash: the next byte is part of the escape
            i += 2
            continue
        if c == 0x28:
            depth += 1
        elif c == 0x29:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def inline_data_end(data, i):
    """The index just past the EI that ends inline image data starting at i."""
    while True:
        j = data.find(b"EI", i)
        if j < 0:
            return len(data)
        before_ok = j > 0 and data[j - 1] in WHITE
        after_ok = j + 2 >= len(data) or data[j + 2] in WHITE
        if before_ok and after_ok:
            return j + 2
        i = j + 1


def operators(data):
    out = []
    i, n = 0, len(data)
    while i < n:
        c = data[i]
        if c in WHITE:
            i += 1
        elif c == 0x25:  # comment
            while i < n and data[i] not in b"\r\n":
                i += 1
        elif c == 0x28:
            i = skip_literal(data, i)
        elif c == 0x3C:
            if data[i + 1 : i + 2] == b"<":
                i += 2
            else:
                i = data.find(b">", i)
                i = n if i < 0 else i + 1
        elif c == 0x3E:
            i += 2 if data[i + 1 : i + 2] == b">" else 1
        elif c in b"[]{}":
            i += 1
        elif c == 0x2F:
            i += 1
            while i < n and data[i] not in WHITE and data[i] not in DELIMITERS:
                i += 1
        else:
            j = i
            while j < n and data[j] not in WHITE and data[j] not in DELIMITERS:
                j += 1
            token = data[i:j]
            i = j
            if NUMBER.match(token) or token in (b"true", b"false", b"null"):
                continue
            if token == b"ID":
                i = inline_data_end(data, i + 1)
                continue
            out.append(token.decode("latin-1"))
    return out


def main():
    for name in sys.argv[1:]:
        with open(name, "rb") as f:
            data = f.read()
        for op in operators(data):
            print(op)
        print("%%")


if __name__ == "__main__":
    main()
