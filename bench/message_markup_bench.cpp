// The message box's markup scan over 1 MB of text: plain text, text with a link every few
// hundred characters, and a text of unclosed "{hl}" openings, which a backtracking search would
// rescan to the end from every opening.

#include <benchmark/benchmark.h>

#include <string>

#include "app/dialogs/message_markup/markup.h"

namespace {

constexpr size_t kSize = 1 << 20;

std::u16string Repeat(std::u16string_view piece) {
    std::u16string text;
    text.reserve(kSize + piece.size());
    while (text.size() < kSize) {
        text += piece;
    }
    return text;
}

void Parse(benchmark::State& state, const std::u16string& text) {
    for (auto _ : state) {
        Message::TextList elements;
        Message::ParseMarkup(text, elements);
        benchmark::DoNotOptimize(elements.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size() * sizeof(char16_t)));
}

void BM_PlainText(benchmark::State& state) {
    static const std::u16string text = Repeat(u"The quick brown fox jumps over the lazy dog. ");
    Parse(state, text);
}
BENCHMARK(BM_PlainText)->Unit(benchmark::kMillisecond);

void BM_UnclosedOpenings(benchmark::State& state) {
    static const std::u16string text = Repeat(u"{hl}unclosed {hl=http://no space} ");
    Parse(state, text);
}
BENCHMARK(BM_UnclosedOpenings)->Unit(benchmark::kMillisecond);

void BM_ManyLinks(benchmark::State& state) {
    static const std::u16string text =
        Repeat(u"Some words before {hl}a link{hl=https://example.org/a/b?c=1} and after.\n");
    Parse(state, text);
}
BENCHMARK(BM_ManyLinks)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
