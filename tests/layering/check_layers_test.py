"""The layering check on small trees written to a temporary folder: each case plants one file
and says whether the check must pass the tree or report a given line."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else None

# A tree with one header in each layer and a library in each of two layers.
BASE = {
    "platform/utf8/utf8.h": "#pragma once\n",
    "common/strings/text.h": '#pragma once\n#include "platform/utf8/utf8.h"\n',
    "engine/fonts/font.h": '#pragma once\n#include "common/strings/text.h"\n',
    "engine/syntax/objects/object.h": '#pragma once\n',
    "engine/render/images/image.h": '#pragma once\n#include "engine/syntax/objects/object.h"\n',
    "ocr/page_job.h": '#pragma once\n#include "engine/fonts/font.h"\n',
    "convert/converter.h": '#pragma once\n#include "engine/fonts/font.h"\n',
    "app/shell/frame/frame.h": '#pragma once\n#include "convert/converter.h"\n#include "ocr/page_job.h"\n',
    "services/conversion/service.h": '#pragma once\n#include "app/shell/frame/frame.h"\n',
    "integrations/mail/host.h": '#pragma once\n#include "services/conversion/service.h"\n',
    "tests/support/tool_runner.h": '#pragma once\n#include "platform/utf8/utf8.h"\n',
    "tests/document/open_document.h": '#pragma once\n#include "integrations/mail/host.h"\n',
    "platform/utf8/CMakeLists.txt": "vorla_library(platform_utf8)\n",
    "common/strings/CMakeLists.txt": "vorla_library(common_strings DEPS platform_utf8)\n",
    "engine/fonts/CMakeLists.txt": "vorla_library(pdfcore_fonts\n    DEPS common_strings)\n",
    "engine/syntax/objects/CMakeLists.txt": "vorla_library(pdfcore_objects)\n",
    "engine/render/images/CMakeLists.txt": "vorla_library(pdfcore_images DEPS pdfcore_objects)\n",
}

CASES = [
    # name, file, text, the line the check must print (None: the tree passes)
    ("the tree as it is", None, None, None),
    ("platform reaching common", "platform/registry/tree.cpp",
     '#include "common/strings/text.h"\n',
     'platform/registry/tree.cpp:1: platform includes common ("common/strings/text.h")'),
    ("common reaching the engine", "common/resources/blocks.cpp",
     '#include "platform/utf8/utf8.h"\n#include "engine/fonts/font.h"\n',
     'common/resources/blocks.cpp:2: common includes engine ("engine/fonts/font.h")'),
    ("the engine reaching OCR", "engine/fonts/glyphs.cpp", '#include "ocr/page_job.h"\n',
     'engine/fonts/glyphs.cpp:1: engine includes ocr ("ocr/page_job.h")'),
    ("a converter reaching the program", "convert/word/writer.cpp",
     '#include "app/shell/frame/frame.h"\n',
     'convert/word/writer.cpp:1: convert includes app ("app/shell/frame/frame.h")'),
    ("the program reaching a service", "app/print/job.cpp",
     '#include "services/conversion/service.h"\n',
     'app/print/job.cpp:1: app includes top ("services/conversion/service.h")'),
    ("a header named from its own folder", "engine/fonts/glyphs.cpp", '#include "font.h"\n',
     'engine/fonts/glyphs.cpp:1: "font.h" is not a path from the repository root'),
    ("a unit test using the shared test support", "common/strings/text_test.cpp",
     '#include "tests/support/tool_runner.h"\n', None),
    ("product code using the test support", "common/strings/text.cpp",
     '#include "tests/support/tool_runner.h"\n',
     'common/strings/text.cpp:1: common includes test_support ("tests/support/tool_runner.h")'),
    ("a folder of test helpers using the shared test support",
     "app/shell/gui_test_support/gui_driver.h", '#include "tests/support/tool_runner.h"\n', None),
    ("a folder of product code using the test support", "app/shell/support/driver.h",
     '#include "tests/support/tool_runner.h"\n',
     'app/shell/support/driver.h:1: app includes test_support ("tests/support/tool_runner.h")'),
    ("a unit test using a test's own header", "engine/fonts/font_test.cpp",
     '#include "tests/document/open_document.h"\n',
     'engine/fonts/font_test.cpp:1: engine includes tests ("tests/document/open_document.h")'),
    ("the test support reaching the engine", "tests/support/pages.h",
     '#include "engine/fonts/font.h"\n',
     'tests/support/pages.h:1: test_support includes engine ("engine/fonts/font.h")'),
    ("generated and system headers", "app/shell/frame/version.cpp",
     '#include "vorla_version.h"\n#include <string>\n', None),
    ("the engine reaching the program in angle brackets", "engine/fonts/glyphs.cpp",
     '#include <vector>\n#include <app/shell/frame/frame.h>\n',
     'engine/fonts/glyphs.cpp:2: engine includes app (<app/shell/frame/frame.h>)'),
    ("common reaching the engine in angle brackets, spaced", "common/strings/text.cpp",
     '  #  include   <engine/fonts/font.h>\n',
     'common/strings/text.cpp:1: common includes engine (<engine/fonts/font.h>)'),
    ("a header of the tree in angle brackets from above", "app/print/job.cpp",
     '#include <engine/fonts/font.h>\n', None),
    ("a system header that shares a name with one of ours", "engine/fonts/glyphs.cpp",
     '#include <sys/font.h>\n#include <font.h>\n', None),
    ("an include in a comment line is still a line of the file", "ocr/text.cpp",
     '// #include "app/shell/frame/frame.h" is not an include\n', None),
    ("a library linking upward", "platform/registry/CMakeLists.txt",
     "vorla_library(platform_registry DEPS common_strings)\n",
     "platform/registry/CMakeLists.txt: platform_registry (platform) links common_strings "
     "(common)"),
    ("a later link upward", "common/strings/CMakeLists.txt",
     "vorla_library(common_strings DEPS platform_utf8)\n"
     "target_link_libraries(common_strings PRIVATE pdfcore_fonts)\n",
     "common/strings/CMakeLists.txt: common_strings (common) links pdfcore_fonts (engine)"),
    ("an engine folder reaching a higher tier", "engine/syntax/objects/array.cpp",
     '#include "engine/render/images/image.h"\n',
     'engine/syntax/objects/array.cpp:1: engine/syntax/objects (tier 3) includes '
     'engine/render/images (tier 5) ("engine/render/images/image.h")'),
    ("an engine folder reaching another of its own tier", "engine/render/images/glyphs.cpp",
     '#include "engine/syntax/objects/object.h"\n#include "engine/fonts/font.h"\n',
     'engine/render/images/glyphs.cpp:2: engine/render/images (tier 5) includes engine/fonts '
     '(tier 5) ("engine/fonts/font.h")'),
    ("the engine's tests using a higher tier", "engine/syntax/objects/array_test.cpp",
     '#include "engine/render/images/image.h"\n', None),
    ("an engine folder without a tier", "engine/vectors/path/path.cpp",
     '#include "engine/syntax/objects/object.h"\n',
     'engine/vectors/path/path.cpp:1: the engine folder vectors/path has no tier in '
     'scripts/check-layers ("engine/syntax/objects/object.h")'),
    ("an engine library linking a higher tier", "engine/syntax/objects/CMakeLists.txt",
     "vorla_library(pdfcore_objects DEPS pdfcore_images)\n",
     "engine/syntax/objects/CMakeLists.txt: pdfcore_objects links pdfcore_images: "
     "engine/syntax/objects (tier 3) includes engine/render/images (tier 5)"),
]


class CheckLayers(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                              text=True, timeout=60)

    def test_cases(self):
        for name, path, text, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = dict(BASE)
                if path:
                    files[path] = text
                for relative, content in files.items():
                    full = os.path.join(root, relative)
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "w") as handle:
                        handle.write(content)
                result = self.run_check(root)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    self.assertEqual(result.stdout, "")
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertEqual(result.stdout.splitlines(), [expected])


if __name__ == "__main__":
    unittest.main()
