// Typing into a multiline text field: one character typed in the middle of a value of 100,
// 1,000 and 10,000 characters, with the relayout of every line that a keystroke costs before
// the widget is drawn again. The typed character is undone outside the timing, so every
// keystroke meets the same text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/forms/variable_text.h"
#include "engine/page/elements/graphics_parameters.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/test_text_font.h"
#include "engine/page/elements/text_object.h"

namespace {

// Words of three to eight letters with a line break now and then, like notes typed by hand.
std::u16string Value(size_t length) {
    std::u16string value;
    size_t word = 0;
    while (value.size() < length) {
        const size_t letters = 3 + word % 6;
        for (size_t i = 0; i < letters && value.size() < length; ++i)
            value += static_cast<char16_t>(u'a' + (word + i) % 26);
        if (value.size() < length)
            value += word % 17 == 16 ? u'\n' : u' ';
        ++word;
    }
    return value;
}

void TypeOneCharacter(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    auto font = std::make_shared<Core::Testing::TestTextFont>();
    Core::TextObject text(nullptr);
    Core::TextState textState;
    textState.font = Core::CCore_Font(font, "F1");
    textState.font.size = 10.0f;
    auto run = std::make_unique<Core::CPhrase>(&text, textState, Core::GraphicsParameters());
    run->params.ctm = Math::Matrix::MatrixFromCoefficients(1, 0, 0, 1, 2, 188);
    text.Append(std::move(run));
    Core::VariableText field;
    field.Init(&text, Value(length), Math::Rectangle(2, 198, 298, 2), true, 0);
    field.Layout();
    const auto middle = static_cast<uint32_t>(length / 2);
    for (auto _ : state) {
        field.SetCaret(middle);
        field.CollapseSelection();
        field.InsertChar(u'x');
        field.Layout();
        benchmark::DoNotOptimize(field.GetLineCount());
        state.PauseTiming();
        field.Undo();
        field.Layout();
        field.ClearRedo();
        field.ClearUndo();
        state.ResumeTiming();
    }
    state.counters["lines"] = field.GetLineCount();
}

BENCHMARK(TypeOneCharacter)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
