"""The manual pages: scripts/docs-to-man on a small reference page, against the manual text
written out by hand for it, and the pages the build made, as man renders them (no warning) and
as lexgrog reads their NAME line (what apropos and lintian see)."""

import gzip
import os
import subprocess
import sys
import tempfile
import unittest

CONVERTER = sys.argv.pop(1) if len(sys.argv) > 1 else None
BUILT = sys.argv.pop(1) if len(sys.argv) > 1 else None

PAGE = """# tool: the page's title

- [Running it](#running-it)
- [Files](#files)

The tool reads `a.pdf` and a `--very
-long` option spread over two lines.

## Running it

    tool COMMAND \\ ARGS

- An item that goes on
  over a second line.
- .starts with a dot

| option | what |
|---|---|
| `--keep yes\\|no` | keeps **all** of it |

### files

See [the site](https://example.org/x) and [info](#info).
"""

EXPECTED = r""".TH "TOOL" "1" "" "Vorla PDF 9.8" "Vorla PDF"
.ad l
.nh
.SH NAME
tool \- reads files
.SH SYNOPSIS
.nf
\&tool \fBFILE\fR
.fi
.SH DESCRIPTION
.PP
The tool reads \fBa.pdf\fR and a \fB\-\-very \-long\fR option spread over two lines.
.SH "RUNNING IT"
.PP
.RS 4
.nf
\&tool COMMAND \e ARGS
.fi
.RE
.IP "\(bu" 2
An item that goes on over a second line.
.IP "\(bu" 2
\&.starts with a dot
.TP
\fB\-\-keep yes|no\fR
keeps \fBall\fR of it
.SS "files"
.PP
See the site <https://example.org/x> and info.
"""

# The pages the package installs, each with its NAME line.
PAGES = {
    "pdfcore": "pdfcore - the PDF engine on the command line",
    "vorla-pdf": "vorla-pdf - the PDF editor",
    "tillcalc": "tillcalc - the cash register calculator",
}


class ManualPages(unittest.TestCase):
    def test_a_page_converts_as_written_out_by_hand(self):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "tool.md")
            with open(source, "w", encoding="utf-8") as handle:
                handle.write(PAGE)
            plain = os.path.join(folder, "tool.1")
            packed = os.path.join(folder, "tool.1.gz")
            for out in (plain, packed):
                subprocess.run([sys.executable, CONVERTER, "--name", "tool", "--summary",
                                "reads files", "--synopsis", "tool `FILE`", "--version", "9.8",
                                source, out], check=True, timeout=60)
            with open(plain, encoding="utf-8") as handle:
                self.assertEqual(handle.read(), EXPECTED)
            # Compressed as Debian keeps manual pages, the same text, and the same bytes from
            # one build to the next (no time stamp, no file name).
            with gzip.open(packed, "rt", encoding="utf-8") as handle:
                self.assertEqual(handle.read(), EXPECTED)
            with open(packed, "rb") as handle:
                head = handle.read(10)
            self.assertEqual(head[4:8], b"\0\0\0\0")
            self.assertEqual(head[3] & 0x08, 0)

    def test_the_built_pages_read_cleanly(self):
        for name, whatis in PAGES.items():
            with self.subTest(name):
                page = os.path.join(BUILT, name + ".1.gz")
                self.assertTrue(os.path.exists(page), page + " is not built")
                shown = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page],
                                       capture_output=True, text=True, timeout=60,
                                       env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertEqual(shown.stderr, "")
                self.assertIn("SYNOPSIS", shown.stdout)
                read = subprocess.run(["lexgrog", page], capture_output=True, text=True,
                                      timeout=60)
                self.assertEqual(read.stdout, f'{page}: "{whatis}"\n')


if __name__ == "__main__":
    unittest.main()
