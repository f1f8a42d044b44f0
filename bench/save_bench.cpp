// Save: eight entries written to the layout file, each write an atomic
// replacement of the whole file, beside sections the program does not know.
#include "bench_window.h"

#include "controls/controls_p.h"

#include <QTest>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// A layout file of about `otherBytes` bytes of other sections, then the
// program's own section as an earlier Save left it.
std::string LayoutWithOtherSections(long otherBytes)
{
    std::string text;
    text.reserve(std::size_t(otherBytes) + 200);
    long section = 0;
    while (long(text.size()) < otherBytes) {
        text += "[Room" + std::to_string(section++) + "]\r\n";
        for (int key = 0; key < 16 && long(text.size()) < otherBytes; ++key)
            text += "Seat" + std::to_string(key) + "=row " + std::to_string(key / 4) + ", desk "
                + std::to_string(key % 4) + "\r\n";
    }
    text += "[PC]\r\nLeft=0\r\nTop=0\r\nWidth=185\r\nHeight=41\r\nOffsetX=0\r\nOffsetY=0\r\n"
            "OldLeft=0\r\nOldTop=0\r\n";
    return text;
}

void BM_Save(benchmark::State &state)
{
    BenchWindow &window = BenchWindow::Open(0, MarkerKind::Loaded);
    const std::string layout = LayoutWithOtherSections(long(state.range(0)));
    window.WriteLayoutFile(layout);
    for (auto _ : state) {
        QTest::mouseClick(NativeOf(*window.Form().Button4).widget(), Qt::LeftButton);
        SettleEvents();
    }
    state.counters["file_bytes"] = double(layout.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 8 * std::int64_t(layout.size()));
    if (!window.Errors().empty())
        state.SkipWithError(window.Errors().front().c_str());
}
BENCHMARK(BM_Save)
    ->Arg(0)
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
