#pragma once

// Test support: Python scripts that read back what the converters wrote, with Python's own
// parsers, for the tests to compare with what other tools read in the source.

namespace ConvertedText {

// The texts of a Word package's paragraphs, those of its tables and text boxes too, a line
// each, as Python's own zip and XML readers find them.
constexpr const char* kDocxText = R"(
import sys, zipfile, xml.etree.ElementTree as tree
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
with zipfile.ZipFile(sys.argv[1]) as package:
    body = tree.fromstring(package.read('word/document.xml'))
for paragraph in body.iter(W + 'p'):
    print(''.join(text.text or '' for text in paragraph.iter(W + 't')))
)";

// The name and the text of each HTML file given, a line each, as html5lib reads them.
constexpr const char* kHtmlText = R"(
import sys, html5lib
for name in sys.argv[1:]:
    with open(name, 'rb') as f:
        document = html5lib.parse(f.read(), namespaceHTMLElements=False)
    print(name.rsplit('/', 1)[-1], ' '.join(''.join(document.itertext()).split()))
)";

}  // namespace ConvertedText
