// Cost of building name keys: table loading once per process, then one conversion per student.
#include "platform/codepage.h"
#include "romanisation/big5_pinyin.h"
#include "romanisation/cantonese.h"
#include "romanisation/gbk_big5.h"
#include "romanisation/gbk_pinyin.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Built once during static initialisation, so the code-page conversion stays outside every timed
// loop.
const std::string kGbkName = platform::Utf8ToCodePage("欧阳晓明", platform::kCodePageGbk);
const std::string kBig5Name = platform::Utf8ToCodePage("張重慶", platform::kCodePageBig5);

void LoadGbkPinyinTable(benchmark::State& state) {
    // A fresh map each iteration, so every iteration pays for the whole table load.
    for (auto _ : state) {
        CTextMap map;
        PrepareTextMap(map, 25073);
        LoadPinyinTable(map);
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(LoadGbkPinyinTable)->Unit(benchmark::kMillisecond);

void GbkNameToPinyin(benchmark::State& state) {
    // Language mode 3: no custom file, so nothing is written.
    const CGbkPinyinConverter converter(std::filesystem::temp_directory_path().string(), 3);
    // The converter is built before the loop, so only Convert is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.Convert(kGbkName));
}
BENCHMARK(GbkNameToPinyin);

void GbkNameToBig5(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkToBig5(kGbkName));
}
BENCHMARK(GbkNameToBig5);

void Big5NameToPinyin(benchmark::State& state) {
    // Likewise built once, with the same mode and an empty last argument.
    const CBig5PinyinConverter converter(std::filesystem::temp_directory_path().string(), 3, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.Convert(kBig5Name));
}
BENCHMARK(Big5NameToPinyin);

void Big5NameToCantonese(benchmark::State& state) {
    // Registered with Arg 0 and Arg 1, so both the plain and the alternative conversion are timed.
    const bool alternative = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Big5ToCantonese(kBig5Name, alternative));
}
BENCHMARK(Big5NameToCantonese)->Arg(0)->Arg(1);

} // namespace
