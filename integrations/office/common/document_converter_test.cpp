// The add-ins' conversion command with stand-ins for the conversion service's clients and the
// host's strategies.

#include "integrations/office/common/document_converter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "integrations/office/common/callback_interface.h"

namespace {

using Common::Conversion::ClientSettings;
using Common::Conversion::ConversionSettings;

// Takes the job, runs the print like the service client (false when the service is down).
class FakeConversion : public Common::Conversion::IConversion {
public:
    bool Convert(const ConversionSettings& settings, const std::function<bool()>& print,
                 bool wait) override {
        // Recorded before the service state is looked at, so a refused job is listed too.
        jobs.push_back(settings);
        waited.push_back(wait);
        if (!serviceUp)
            return false;
        return print();
    }
    bool ConvertFile(ConversionSettings&, const std::u16string&, bool) override { return false; }

    bool serviceUp = true;
    std::vector<ConversionSettings> jobs;
    std::vector<bool> waited;
};

class FakeStore : public Common::Conversion::IClientSettings {
public:
    bool Load(ClientSettings& settings) override {
        // Noted before the settings are overwritten, so this is the name the converter asked for.
        loadedFor.push_back(settings.ApplicationName);
        if (!stored)
            return false;
        // Replaces the whole object, application name included, so a test that stores options has
        // to give the name as well.
        settings = *stored;
        return true;
    }
    bool Save(const ClientSettings& settings) override {
        // A copy, so later changes to the live settings do not alter what was saved.
        saved.push_back(settings);
        return true;
    }

    std::optional<ClientSettings> stored;
    std::vector<std::u16string> loadedFor;
    std::vector<ClientSettings> saved;
};

// Plays the host's answer to a print request and counts the requests, including those it refuses.
class FakePrint : public OfficeCommon::PrintStrategy {
public:
    bool Print() override {
        ++prints;
        return accepts;
    }
    bool accepts = true;
    int prints = 0;
};

class FakeName : public OfficeCommon::FileNameStrategy {
public:
    std::u16string GetFileName() override { return name; }
    std::u16string name = u"Budget 2026.xlsx";
};

// Everything a converter needs, with connecting as a separate step: a test can set the stored
// options first, since Initialize is what loads them. The fakes precede the converter, which
// refers to them.
struct Converter {
    FakeConversion conversion;
    FakeStore store;
    std::shared_ptr<FakePrint> print = std::make_shared<FakePrint>();
    std::shared_ptr<FakeName> name = std::make_shared<FakeName>();
    OfficeCommon::DocumentConverter converter{conversion, store};

    void Connect() { converter.Initialize(print, name, u"Excel"); }
};

TEST(DocumentConverter, TheJobCarriesTheOptionsTheCommandAndTheDocumentsName) {
    // Both commands with each stored state of the two options.
    struct Case {
        bool chooseFileName;
        bool openAfterConverting;
        bool mail;
    };
    // Each value of each option occurs once with either command. The two cases with unequal
    // options would expose a mix-up between them, which on/on and off/off cannot.
    for (const Case& c : {Case{true, true, false}, Case{false, false, false},
                          Case{true, false, true}, Case{false, true, true}}) {
        Converter fixture;
        // The settings list the open option before the file name option, the reverse of the order
        // in Case.
        fixture.store.stored = ClientSettings{c.openAfterConverting, c.chooseFileName, 0, u"Excel"};
        fixture.Connect();
        ASSERT_TRUE(fixture.converter.Convert(c.mail));
        ASSERT_EQ(fixture.conversion.jobs.size(), 1u);
        const ConversionSettings& job = fixture.conversion.jobs[0];
        EXPECT_EQ(job.GetChooseFile(), c.chooseFileName);
        EXPECT_EQ(job.GetShowResultingPDF(), c.openAfterConverting);
        EXPECT_EQ(job.GetSendMailAfterConvert(), c.mail);
        EXPECT_EQ(job.GetOutputFile(), u"Budget 2026.xlsx");
        EXPECT_TRUE(job.GetShowBaloon());
        EXPECT_TRUE(job.GetOffice());
        EXPECT_FALSE(job.GetDisableSetDefaultPrinter());
        // The add-in never waits for the PDF.
        EXPECT_FALSE(fixture.conversion.waited[0]);
        // One click gives exactly one print.
        EXPECT_EQ(fixture.print->prints, 1);
    }
}

// The stored options are both off, the opposite of the defaults, so the first half can pass only
// if the stored values replaced them.
TEST(DocumentConverter, OptionsLoadPerApplicationAndFallBackToOnOn) {
    Converter stored;
    stored.store.stored = ClientSettings{false, false, 0, u"Excel"};
    stored.Connect();
    EXPECT_EQ(stored.store.loadedFor, std::vector<std::u16string>{u"Excel"});
    EXPECT_FALSE(stored.converter.Settings()->ChooseFileName);
    EXPECT_FALSE(stored.converter.Settings()->OpenAfterConverting);
    // Nothing stored, or the service down: both on.
    Converter down;
    down.Connect();
    EXPECT_TRUE(down.converter.Settings()->ChooseFileName);
    EXPECT_TRUE(down.converter.Settings()->OpenAfterConverting);
    // Nothing was loaded, so this name is the one passed to Initialize.
    EXPECT_EQ(down.converter.Settings()->ApplicationName, u"Excel");
}

// The change is made directly on the shared settings object, without a setter, and still has to
// reach the store. The open option keeps its default, which shows that saving writes both.
TEST(DocumentConverter, ReleaseSavesTheOptionsOnceAndForgetsThem) {
    Converter fixture;
    fixture.Connect();
    fixture.converter.Settings()->ChooseFileName = false;
    fixture.converter.Release();
    ASSERT_EQ(fixture.store.saved.size(), 1u);
    EXPECT_FALSE(fixture.store.saved[0].ChooseFileName);
    EXPECT_TRUE(fixture.store.saved[0].OpenAfterConverting);
    EXPECT_EQ(fixture.store.saved[0].ApplicationName, u"Excel");
    EXPECT_FALSE(fixture.converter.IsInitialized());
    // The settings are gone after the first call, so the count of saved entries stays at 1.
    fixture.converter.Release();
    EXPECT_EQ(fixture.store.saved.size(), 1u);
    // A command after the release does nothing.
    EXPECT_FALSE(fixture.converter.Convert(false));
    // The converter stops at its own check, so the client does not even see a job.
    EXPECT_TRUE(fixture.conversion.jobs.empty());
}

// Two separate ways to fail: the service takes the job but the host does not print, and the
// service refuses before printing.
TEST(DocumentConverter, FailuresAreFalse) {
    Converter refused;
    refused.Connect();
    refused.print->accepts = false;
    EXPECT_FALSE(refused.converter.Convert(false));
    // A service that does not take the job is never asked to print.
    Converter down;
    down.Connect();
    down.conversion.serviceUp = false;
    EXPECT_FALSE(down.converter.Convert(true));
    EXPECT_EQ(down.print->prints, 0);
}

TEST(CallbackInterface, CheckboxesInvertTheOptionsAndAToggleChangesTheNextJobOnly) {
    Converter fixture;
    fixture.Connect();
    OfficeCommon::ICallbackInterface callbacks(fixture.converter, 202, 206);
    // With the defaults loaded both options are on. This callback follows the file name option, as
    // the check after the toggle shows.
    EXPECT_TRUE(callbacks.IsDefaultOutputPath());
    EXPECT_TRUE(callbacks.IsShowAfterCBPressed());
    ASSERT_TRUE(callbacks.Convert());
    // The answer is true although the option goes from on to off, so the result is not the new
    // state. That has to be read from the other callback.
    EXPECT_TRUE(callbacks.CheckFileName());
    EXPECT_FALSE(callbacks.IsDefaultOutputPath());
    ASSERT_TRUE(callbacks.ConvertAndMail());
    // Two toggles in a row, on to off to on, both answered with true.
    EXPECT_TRUE(callbacks.CheckShowPdf());
    EXPECT_TRUE(callbacks.CheckShowPdf());
    EXPECT_TRUE(callbacks.IsShowAfterCBPressed());
    ASSERT_EQ(fixture.conversion.jobs.size(), 2u);
    // The first job was submitted before the toggle and keeps the old value; the second one
    // carries the new value.
    EXPECT_TRUE(fixture.conversion.jobs[0].GetChooseFile());
    EXPECT_FALSE(fixture.conversion.jobs[0].GetSendMailAfterConvert());
    EXPECT_FALSE(fixture.conversion.jobs[1].GetChooseFile());
    EXPECT_TRUE(fixture.conversion.jobs[1].GetSendMailAfterConvert());
    EXPECT_TRUE(callbacks.GetEnabled());
    EXPECT_EQ(callbacks.GetContent(), u"");
    // Image and menu image share the first number, 202; the mail entry has the second, 206.
    EXPECT_EQ(callbacks.GetImage(), 202);
    EXPECT_EQ(callbacks.GetMenuImage(), 202);
    EXPECT_EQ(callbacks.GetConvAndMailImage(), 206);
}

}  // namespace
