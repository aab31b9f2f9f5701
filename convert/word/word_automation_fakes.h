/*
 * Imitates the word processor's object model in memory, so that the automation client can be
 * tested without a running program. Recording turns a Recorder into the client's environment,
 * whose attach function hands out an application; documents, windows, paragraphs and ranges are
 * then reached from it as they would be from the real one. These objects are made anew on request
 * and carry at most a name or an end position of their own, so state that has to last lives in the
 * Recorder. A test sets its switches, runs the client and compares the log; the Recorder must
 * outlive the client.
 */
#pragma once

// Test support: a recording stand-in of the word processor's object model. Every member call
// is written down in order; members can be made to fail or to answer an empty reference.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"
#include "convert/word/word_automation.h"
#include "convert/word/word_object_model.h"
#include "convert/word/word_test_support.h"

namespace Converter::WordConverter::Testing {

namespace fakes_fs = std::filesystem;

// Every member call as "Interface.Member(arguments)"; members named in `failing` throw,
// members named in `empty` answer an empty reference.
struct Recorder {
    // A call is entered before it throws or answers, so a failed call can be found here too.
    std::vector<std::string> calls;
    // Looked up at the time of the call, so a name inserted after the set-up leaves the calls made
    // until then untouched.
    std::set<std::string> failing;
    // Takes effect only in members that look at Call's result; Documents.Count, Documents.Item and
    // Document.FullName, for example, answer as usual.
    std::set<std::string> empty;
    // Members that throw at their n-th call only (counted from 1).
    std::map<std::string, int> failAt;
    // Holds numbers only for members named in failAt; calls made before the name was entered there
    // are not counted.
    std::map<std::string, int> counts;
    std::string version = "12.0";
    // The documents open in the stand-in, by full name, in opening order.
    std::vector<std::string> open;
    // Not lowered when a document closes, so Add does not give the same name twice.
    int added = 0;
    // When false, SaveAs is recorded and returns normally but leaves no file, which imitates a
    // save that fails silently.
    bool saveWrites = true;
    bool quit = false;

    // Records the call; true when it answers an empty reference.
    bool Call(const std::string& member, const std::string& arguments = "") {
        calls.push_back(member + "(" + arguments + ")");
        // Tested before the other two switches, so a member that is in both failing and empty
        // throws.
        if (failing.count(member))
            throw ComFailure("E_FAIL: " + member + " failed");
        const auto once = failAt.find(member);
        // The comparison is for equality, which makes the failure happen once: with 2 as the
        // entry, the first call passes, the second throws and the third passes again.
        if (once != failAt.end() && ++counts[member] == once->second)
            throw ComFailure("E_FAIL: " + member + " failed");
        return empty.count(member) != 0;
    }
    std::string Calls() const {
        std::string text;
        for (const std::string& call : calls)
            text += call + "\n";
        return text;
    }
};

class FakeField : public WordField {
public:
    explicit FakeField(Recorder& r) : r_(r) {}
    void Unlink() override { r_.Call("Field.Unlink"); }

private:
    Recorder& r_;
};

class FakeRange : public WordRange {
public:
    // The end is fixed at construction; inserting or deleting text does not move it.
    FakeRange(Recorder& r, int32_t end) : r_(r), end_(end) {}
    int32_t End() override {
        r_.Call("Range.End");
        return end_;
    }
    void InsertBreak(int32_t type) override { r_.Call("Range.InsertBreak", std::to_string(type)); }
    void Delete() override { r_.Call("Range.Delete"); }
    void InsertParagraphAfter() override { r_.Call("Range.InsertParagraphAfter"); }

private:
    Recorder& r_;
    int32_t end_;
};

class FakeParagraph : public WordParagraph {
public:
    explicit FakeParagraph(Recorder& r) : r_(r) {}
    std::shared_ptr<WordRange> Range() override {
        // The end of 10 is what leads to the Document.Range(9, 10) that the merge tests expect.
        return r_.Call("Paragraph.Range") ? nullptr : std::make_shared<FakeRange>(r_, 10);
    }
    void SetAlignment(int32_t a) override { r_.Call("Paragraph.Alignment", std::to_string(a)); }
    void SetLineSpacing(float p) override {
        // Tenths are kept as a whole number to avoid float formatting in the log: 1.0 is written
        // as 10, and 1.25 would be cut to 12.
        r_.Call("Paragraph.LineSpacing", std::to_string(static_cast<int>(p * 10)));
    }
    void SetSpaceBefore(float p) override {
        r_.Call("Paragraph.SpaceBefore", std::to_string(static_cast<int>(p * 10)));
    }

private:
    Recorder& r_;
};

class FakeParagraphs : public WordParagraphs {
public:
    explicit FakeParagraphs(Recorder& r) : r_(r) {}
    std::shared_ptr<WordParagraph> Last() override {
        return r_.Call("Paragraphs.Last") ? nullptr : std::make_shared<FakeParagraph>(r_);
    }

private:
    Recorder& r_;
};

class FakeFields : public WordFields {
public:
    explicit FakeFields(Recorder& r) : r_(r) {}
    std::shared_ptr<WordField> Add(const std::shared_ptr<WordRange>& range, int32_t type,
                                   const std::u16string& text) override {
        // A missing range is written as none instead of being dereferenced, so the log shows
        // whether the client passed one.
        return r_.Call("Fields.Add",
                       (range ? "range, " : "none, ") + std::to_string(type) + ", " + Utf8(text))
                   ? nullptr
                   : std::make_shared<FakeField>(r_);
    }

private:
    Recorder& r_;
};

class FakeView : public WordView {
public:
    explicit FakeView(Recorder& r) : r_(r) {}
    void SetType(int32_t t) override { r_.Call("View.Type", std::to_string(t)); }
    void SetDraft(bool d) override { r_.Call("View.Draft", d ? "true" : "false"); }

private:
    Recorder& r_;
};

class FakeWindow : public WordWindow {
public:
    explicit FakeWindow(Recorder& r) : r_(r) {}
    std::shared_ptr<WordView> View() override {
        return r_.Call("Window.View") ? nullptr : std::make_shared<FakeView>(r_);
    }
    void SetVisible(bool v) override { r_.Call("Window.Visible", v ? "true" : "false"); }
    void Activate() override { r_.Call("Window.Activate"); }

private:
    Recorder& r_;
};

class FakeDocument : public WordDocument {
public:
    FakeDocument(Recorder& r, std::string name) : r_(r), name_(std::move(name)) {}
    std::shared_ptr<WordSections> Sections() override {
        // The interface type itself is instantiated, so nothing done with the sections shows up in
        // the log.
        return r_.Call("Document.Sections") ? nullptr : std::make_shared<WordSections>();
    }
    std::shared_ptr<WordParagraphs> Paragraphs() override {
        return r_.Call("Document.Paragraphs") ? nullptr : std::make_shared<FakeParagraphs>(r_);
    }
    std::shared_ptr<WordFields> Fields() override {
        return r_.Call("Document.Fields") ? nullptr : std::make_shared<FakeFields>(r_);
    }
    std::u16string FullName() override {
        r_.Call("Document.FullName");
        return StringHelpers::FromUtf8(name_);
    }
    std::shared_ptr<WordWindow> ActiveWindow() override {
        return r_.Call("Document.ActiveWindow") ? nullptr : std::make_shared<FakeWindow>(r_);
    }
    void Close(int32_t save) override {
        r_.Call("Document.Close", name_ + ", " + std::to_string(save));
        // Reached only when Call did not throw, so a failed close leaves the document open. Every
        // entry of that name is removed, so two open documents with equal file names would both
        // go.
        std::erase(r_.open, name_);
    }
    void Repaginate() override { r_.Call("Document.Repaginate"); }
    std::shared_ptr<WordRange> Range(int32_t start, int32_t end) override {
        return r_.Call("Document.Range", std::to_string(start) + ", " + std::to_string(end))
                   ? nullptr
                   : std::make_shared<FakeRange>(r_, end);
    }
    void SaveAs(const std::u16string& path, int32_t format) override {
        // Only the file name is logged, which keeps expected texts independent of the scratch
        // folder; the file itself is written under the full path.
        r_.Call("Document.SaveAs",
                fakes_fs::path(path).filename().string() + ", " + std::to_string(format));
        if (r_.saveWrites)
            std::ofstream(StringHelpers::ToNativePath(path)) << "saved";
    }

private:
    Recorder& r_;
    std::string name_;
};

class FakeDocuments : public WordDocuments {
public:
    explicit FakeDocuments(Recorder& r) : r_(r) {}
    int32_t Count() override {
        r_.Call("Documents.Count");
        return static_cast<int32_t>(r_.open.size());
    }
    std::shared_ptr<WordDocument> Item(int32_t index) override {
        r_.Call("Documents.Item", std::to_string(index));
        // The index counts from 1 as in the real object model; 0 or a number past the end makes
        // at() throw std::out_of_range, not a ComFailure.
        return std::make_shared<FakeDocument>(r_, r_.open.at(static_cast<size_t>(index - 1)));
    }
    std::shared_ptr<WordDocument> Add(bool visible) override {
        if (r_.Call("Documents.Add", visible ? "true" : "false"))
            return nullptr;
        // An empty or failed Add returns earlier, so it neither opens a document nor uses up a
        // number.
        r_.open.push_back("Document" + std::to_string(++r_.added));
        return std::make_shared<FakeDocument>(r_, r_.open.back());
    }
    std::shared_ptr<WordDocument> Open(const std::u16string& path, bool visible) override {
        const std::string name = fakes_fs::path(path).filename().string();
        if (r_.Call("Documents.Open", name + ", " + (visible ? "true" : "false")))
            return nullptr;
        // The path is not looked up on disk, so a document opens here even when there is no such
        // file.
        r_.open.push_back(name);
        return std::make_shared<FakeDocument>(r_, name);
    }

private:
    Recorder& r_;
};

class FakeApplication : public WordApplication {
public:
    explicit FakeApplication(Recorder& r) : r_(r) {}
    std::shared_ptr<WordDocuments> Documents() override {
        return r_.Call("Application.Documents") ? nullptr : std::make_shared<FakeDocuments>(r_);
    }
    std::u16string Version() override {
        r_.Call("Application.Version");
        return StringHelpers::FromUtf8(r_.version);
    }
    void Quit() override {
        r_.Call("Application.Quit");
        // Stays false when Application.Quit is made to fail, and the list of open documents is
        // left as it is.
        r_.quit = true;
    }

private:
    Recorder& r_;
};

// The stand-in as the client's environment; the dialog check is recorded with the number of
// classes it was given.
inline WordAutomation::Environment Recording(Recorder& r, bool reachable = true,
                                             bool shows = true) {
    WordAutomation::Environment environment;
    // The three functions write to the log directly and not through Call, so failing and empty
    // have no influence on them; reachable and shows set their results instead. They capture the
    // Recorder by reference.
    environment.attach = [&r, reachable]() -> std::shared_ptr<WordApplication> {
        r.calls.push_back("attach");
        // A second attach gives a new application on the same Recorder, so documents opened before
        // are still there.
        return reachable ? std::make_shared<FakeApplication>(r) : nullptr;
    };
    environment.waitForDialogs = [&r](const std::set<std::u16string>& classes) {
        r.calls.push_back("guard " + std::to_string(classes.size()));
    };
    environment.show = [&r, shows](const std::u16string& path) {
        r.calls.push_back("show " + fakes_fs::path(path).filename().string());
        return shows;
    };
    return environment;
}

}  // namespace Converter::WordConverter::Testing
