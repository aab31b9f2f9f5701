// tillcalc-keys [--time=TEXT] [--date=TEXT] KEY...: opens the register on the "initialSetting.dat"
// of the current folder as the keypad does, presses the named keys, prints every tape line,
// display, subtotal, message and error sound, and writes the totals back as the keypad's close.
// Columns are measured at four pixels a character.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "calculator/engine/key_names.h"
#include "calculator/engine/register_engine.h"

namespace {

class PrintedOutputs final : public TillCalc::RegisterOutputs {
public:
    void AppendTapeLine(const std::string& line) override { Put("tape", line); }
    void ClearTape() override { std::puts("clear tape"); }
    void ShowEntry(const std::string& text) override { Put("display", text); }
    void ShowSubtotal(const std::string& text) override { Put("subtotal", text); }
    void ErrorSound() override { std::puts("sound"); }
    void ShowMessage(const std::string& text) override { Put("message", text); }

private:
    static void Put(const char* what, const std::string& text) {
        std::printf("%s: %s\n", what, text.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string time;
    std::string date;
    bool timeGiven = false;
    bool dateGiven = false;
    int first = 1;
    for (; first < argc; ++first) {
        std::string_view arg = argv[first];
        if (arg.starts_with("--time=")) {
            time = arg.substr(7);
            timeGiven = true;
        } else if (arg.starts_with("--date=")) {
            date = arg.substr(7);
            dateGiven = true;
        } else {
            break;
        }
    }

    PrintedOutputs outputs;
    TillCalc::FixedAdvanceMeasurer measurer(4);
    TillCalc::RegisterEngine engine(outputs, measurer, std::filesystem::current_path());
    engine.Reset();
    engine.LoadSettingsFile();
    engine.SetClock(timeGiven ? time : TillCalc::ClockTimeText(local),
                    dateGiven ? date : TillCalc::ClockDateText(local, engine.Settings().dateMode));
    outputs.ShowEntry(engine.Lines().Amount(0));
    engine.PrintClerkLine();
    for (int i = first; i < argc; ++i) {
        if (!TillCalc::PressKeyName(engine, argv[i])) {
            std::fprintf(stderr, "tillcalc-keys: no key is named \"%s\"\n", argv[i]);
            return 2;
        }
    }
    return engine.SaveTotalsOnClose() ? 0 : 1;
}
