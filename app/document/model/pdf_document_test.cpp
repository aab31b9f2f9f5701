#include "app/document/model/pdf_document.h"

#include <gtest/gtest.h>

#include <memory>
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
