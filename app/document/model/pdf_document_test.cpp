#include "app/document/model/pdf_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/edit/undo/rollable_action.h"
#include "engine/edit/undo/undo_history.h"

namespace {

TEST(PDFDocument, ModifiedByTheEngineOrByBeingMadeFromOtherContent) {
    PDFDocument document;
    EXPECT_FALSE(document.IsModified());
    document.SetModified();  // the engine's change notification
    EXPECT_TRUE(document.IsModified());
    document.SetModifiedFlag(false);
    EXPECT_FALSE(document.IsModified());
    document.forcedModified = true;
    EXPECT_TRUE(document.IsModified());
}

// An edit that changes nothing but is recorded.
struct NoOpAction final : Core::RollableAction {
    NoOpAction() : RollableAction(true, 0) {}
    void Apply(Core::Document&) override {}
    void Revert(Core::Document&) override {}
};

TEST(PDFDocument, UndoingOrRedoingPastTheSaveMakesItModifiedAgain) {
    PDFDocument document;
    Core::UndoHistory& history = document.GetUndoHistory();
    history.Add(std::make_unique<NoOpAction>());
    history.Add(std::make_unique<NoOpAction>());
    // Saved: the flag is cleared and the history marks the state.
    history.MarkSaved();
    document.SetModifiedFlag(false);
    EXPECT_FALSE(document.IsModified());
    history.Undo(document);
    EXPECT_TRUE(document.IsModified());
    history.Redo(document);
    EXPECT_FALSE(document.IsModified());
    history.Undo(document);
    history.Undo(document);
    history.Redo(document);
    EXPECT_TRUE(document.IsModified());
}

// An edit whose undo and redo tell the document of a change, as the engine's attachments do.
struct NotifyingAction final : Core::RollableAction {
    NotifyingAction() : RollableAction(true, 0) {}
    void Apply(Core::Document& document) override { document.SetModified(); }
    void Revert(Core::Document& document) override { document.SetModified(); }
};

// A change beside the history (a property set in the properties pane, a note's text) stays a
// change whatever is undone or redone, until a save; the history's own steps, and what they
// tell the document while they run, only move it against the state saved.
TEST(PDFDocument, AChangeBesideTheHistoryOutlivesEveryUndoAndRedo) {
    struct Case {
        const char* steps;  // "edit" recorded, "beside" a change beside it, "undo", "redo",
                            // "save".
        bool modified;
    };
    const Case cases[] = {
        {"edit undo", false},
        {"edit undo redo", true},
        {"beside edit undo", true},
        {"edit beside undo", true},
        {"beside edit undo undo redo redo undo", true},
        {"beside save", false},
        {"beside save edit undo", false},
        {"edit save undo", true},
        {"edit save undo redo", false},
        {"notify undo", false},
        {"notify undo redo undo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        PDFDocument document;
        Core::UndoHistory& history = document.GetUndoHistory();
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            if (step == "edit")
                history.Add(std::make_unique<NoOpAction>());
            else if (step == "notify")
                history.Add(std::make_unique<NotifyingAction>());
            else if (step == "beside")
                document.SetModifiedFlag(true);
            else if (step == "undo")
                history.Undo(document);
            else if (step == "redo")
                history.Redo(document);
            else if (step == "save") {
                // What the controller does after a save to the document's own file.
                document.SetModifiedFlag(false);
                history.MarkSaved();
            }
        }
        EXPECT_EQ(document.IsModified(), c.modified);
    }
}

TEST(PDFDocument, TheTitleIsTheFileNameWithoutItsExtension) {
    PDFDocument document;
    const struct {
        const char* path;
        const char16_t* title;
    } cases[] = {{"/docs/Report.PDF", u"Report"},
                 {"/docs/archive.tar.pdf", u"archive.tar"},
                 {"/docs/noext", u"noext"},
                 {"/docs/Übersicht.pdf", u"Übersicht"}};
    for (const auto& c : cases) {
        document.SetPathName(c.path);
        EXPECT_EQ(document.GetTitle(), c.title) << c.path;
        EXPECT_EQ(document.GetPathName(), c.path);
    }
}

TEST(PDFDocument, EachDocumentHasANumberOfItsOwn) {
    const uint32_t before = PDFDocument::GetCreatedCount();
    PDFDocument first;
    PDFDocument second;
    EXPECT_EQ(PDFDocument::GetCreatedCount(), before + 2);
    EXPECT_NE(first.GetSerialNumber(), second.GetSerialNumber());
    EXPECT_EQ(second.GetSerialNumber(), PDFDocument::GetCreatedCount());
}

TEST(PDFDocument, TheFileCommandsRunTheirRegisteredCommands) {
    std::vector<uint32_t> run;
    PDFDocument::Services services;
    services.executeAction = [&run](uint32_t command) { run.push_back(command); };
    PDFDocument::SetServices(std::move(services));
    PDFDocument document;
    struct Case {
        int id;
        uint32_t command;  // 0: not the document's command.
    };
    const Case cases[] = {{57602, 57602}, {57603, 57603}, {57604, 57604}, {57612, 57612},
                          {57607, 57607}, {57608, 57607}, {57609, 57607}, {57601, 0},
                          {57606, 0},     {2312, 0}};
    for (const Case& c : cases) {
        run.clear();
        EXPECT_EQ(document.OnCommand(c.id), c.command != 0) << c.id;
        EXPECT_EQ(run, c.command != 0 ? std::vector<uint32_t>{c.command} : std::vector<uint32_t>{})
            << c.id;
    }
    PDFDocument::SetServices({});
}

TEST(PDFDocument, ATitleChangeIsAnnouncedOnceAndTheSameTitleNotAgain) {
    std::vector<std::u16string> announced;
    PDFDocument::Services services;
    services.titleChanged = [&announced](PDFDocument& document) {
        announced.push_back(document.GetTitle());
    };
    PDFDocument::SetServices(std::move(services));
    PDFDocument document;
    document.SetPathName("/docs/report.pdf");
    document.SetPathName("/other/report.pdf");
    document.SetTitle(u"Invoice 1");
    EXPECT_EQ(announced, (std::vector<std::u16string>{u"report", u"Invoice 1"}));
    PDFDocument::SetServices({});
}

}  // namespace
