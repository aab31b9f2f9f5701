// Test support of the shell's GUI tests: a note placed with the note tool as a user places it,
// and the annotations of a saved file as qpdf reads them back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "engine/base/geometry/point.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace ShellTesting {

// One annotation of a saved file: its subtype, its /C as written ("0 0 1"), and its
// /Contents.
struct SavedAnnotation {
    std::string subtype;
    std::string color;
    std::string contents;
};

// The annotations of the file's pages in page order, read by qpdf's JSON. A file qpdf cannot
// read fails the test.
inline std::vector<SavedAnnotation> SavedAnnotations(const Core::Testing::ScratchFolder& scratch,
                                                     const std::filesystem::path& pdf) {
    // Python's own JSON reader walks qpdf's output; one line an annotation, fields by tabs.
    static const char* const kLister = R"(import json, subprocess, sys
doc = json.loads(subprocess.run(["qpdf", "--json=2", sys.argv[1]], check=True,
                                capture_output=True).stdout)
objects = doc["qpdf"][1]
def value(ref):
    return objects.get("obj:" + ref, {}).get("value", {}) if isinstance(ref, str) else ref
for page in doc["pages"]:
    annots = value(objects["obj:" + page["object"]]["value"].get("/Annots", []))
    for ref in annots:
        a = value(ref)
        colour = " ".join("%g" % c for c in value(a.get("/C", [])))
        text = a.get("/Contents", "")
        text = text[2:] if text.startswith("u:") else text
        print("%s\t%s\t%s" % (a.get("/Subtype", "")[1:], colour, text))
)";
    const CodecInterop::ToolResult listed =
        CodecInterop::RunTool(scratch, {"/usr/bin/python3", "-c", kLister, pdf.string()});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<SavedAnnotation> annotations;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        SavedAnnotation annotation;
        std::istringstream fields(line);
        std::getline(fields, annotation.subtype, '\t');
        std::getline(fields, annotation.color, '\t');
        std::getline(fields, annotation.contents);
        annotations.push_back(annotation);
    }
    return annotations;
}

// How many annotations of the subtype the saved file holds.
inline size_t CountSaved(const std::vector<SavedAnnotation>& annotations,
                         const std::string& subtype) {
    size_t count = 0;
    for (const SavedAnnotation& annotation : annotations)
        count += annotation.subtype == subtype ? 1 : 0;
    return count;
}

// The screen pixel of a point of the view's first page (page space, y upward).
inline wxPoint OnScreen(DocumentView& view, const Math::Point& pagePoint) {
    const std::shared_ptr<PageView> pageView = view.GetPageManager().PageViewOfPage(0);
    Math::Point client = pagePoint;
    if (pageView)
        view.GetPageViewMatrix(*pageView).TransformPoint(client);
    return view.ClientToScreen(
        wxPoint(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y))));
}

// Picks the note tool (its ribbon command) and clicks the page point of the view in the
// window, as a user places a note; waits until the document holds the change.
inline void PlaceNote(DocumentView& view, const std::string& window, const Math::Point& at) {
    using namespace std::chrono_literals;
    constexpr uint32_t kNoteTool = 2300;
    ActionRegistry::Instance().ExecuteAction(kNoteTool);
    const wxPoint point = OnScreen(view, at);
    GuiTest::Drive([&] {
        GuiTest::Activate(window);
        GuiTest::ClickAt(point.x, point.y);
    });
    EXPECT_TRUE(GuiTest::PumpUntilHolds(
        [&] { return !view.GetEngineDocument()->GetUndoHistory().IsAtSaveMark(); },
        "the note is placed", 10s));
    GuiTest::Settle();
}

}  // namespace ShellTesting
