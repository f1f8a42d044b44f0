// Add and Load on a window that already holds many markers. Each is timed
// from the button's click to the window painted after it; the marker it
// made is taken away again, untimed, so that every iteration meets the same
// window.
#include "bench_window.h"

#include "controls/controls_p.h"
#include "vcl/dialogs.h"
#include "vcl/labels.h"

#include "modal_answerer.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#include <deque>
#include <random>
#include <string>

namespace {

// Answers the program's text prompts as soon as each is shown, typing the
// next answer and pressing OK, so that nobody's reaction time is measured.
class PromptAnswerer {
public:
    std::deque<std::string> answers;
    int unexpected = 0;

private:
    void Answer(QWidget *modal)
    {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || dialog->objectName() != QStringLiteral("InputBox") || answers.empty()) {
            ++unexpected;
            modal->close();
            return;
        }
        dialog->findChild<QLineEdit *>()->setText(QString::fromStdString(answers.front()));
        answers.pop_front();
        dialog->accept();
    }

    ModalAnswerer answerer_{[this](QWidget *modal) { Answer(modal); }};
};

// The window of a run: range(0) markers, with labels (as Add makes them)
// when range(1) is 1, without (as Load makes them) when it is 0.
BenchWindow &WindowFor(const benchmark::State &state)
{
    return BenchWindow::Open(int(state.range(0)), state.range(1) ? MarkerKind::Added : MarkerKind::Loaded);
}

void MarkerCounts(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"markers", "labelled"})->Args({0, 0})->Args({10000, 0})->Args({10000, 1});
}

void Report(benchmark::State &state, const BenchWindow &window, int unexpectedPrompts)
{
    state.counters["markers"] = window.MarkerCount();
    if (unexpectedPrompts > 0)
        state.SkipWithError("a prompt that was not expected");
    if (!window.Errors().empty())
        state.SkipWithError(window.Errors().front().c_str());
}

// Add: three prompts answered with a new name and a place, then the marker
// and its label made and painted.
void BM_Add(benchmark::State &state)
{
    BenchWindow &window = WindowFor(state);
    PromptAnswerer answerer;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, BenchWindow::kAreaWidth - 1);
    std::uniform_int_distribution<int> y(0, BenchWindow::kAreaHeight - 1);
    long made = 0;
    for (auto _ : state) {
        const std::string name = "Added" + std::to_string(made++);
        answerer.answers = {name, std::to_string(x(random)), std::to_string(y(random))};
        QTest::mouseClick(NativeOf(*window.Form().Button1).widget(), Qt::LeftButton);
        SettleEvents();

        state.PauseTiming();
        TComponent *marker = window.Form().FindComponent(name);
        TComponent *label = window.Form().FindComponent(name + "Label");
        if (!marker || !label) {
            state.SkipWithError("Add made no marker");
            break;
        }
        delete label;
        delete marker;
        SettleEvents();
        state.ResumeTiming();
    }
    Report(state, window, answerer.unexpected);
}
BENCHMARK(BM_Add)->Apply(MarkerCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The three prompts alone, as Add shows them: what Add costs before it
// touches the window.
void BM_AddPromptsOnly(benchmark::State &state)
{
    BenchWindow &window = WindowFor(state);
    PromptAnswerer answerer;
    for (auto _ : state) {
        answerer.answers = {"Name", "1", "1"};
        benchmark::DoNotOptimize(InputBox("新增", "輸入電腦名稱    ", ""));
        benchmark::DoNotOptimize(InputBox("X", "輸入電腦image X座標    ", "1"));
        benchmark::DoNotOptimize(InputBox("Y", "輸入電腦image Y座標    ", "1"));
        SettleEvents();
    }
    Report(state, window, answerer.unexpected);
}
BENCHMARK(BM_AddPromptsOnly)->Apply(MarkerCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Load: the layout file read and one more marker made and painted.
void BM_Load(benchmark::State &state)
{
    BenchWindow &window = WindowFor(state);
    window.WriteLayoutFile("[PC]\r\nLeft=200\r\nTop=150\r\nWidth=36\r\nHeight=47\r\n");
    const int before = window.Form().ComponentCount();
    for (auto _ : state) {
        QTest::mouseClick(NativeOf(*window.Form().Button5).widget(), Qt::LeftButton);
        SettleEvents();

        state.PauseTiming();
        if (window.Form().ComponentCount() != before + 1) {
            state.SkipWithError("Load made no marker");
            break;
        }
        delete window.Form().Components(before);
        SettleEvents();
        state.ResumeTiming();
    }
    Report(state, window, 0);
}
BENCHMARK(BM_Load)->Apply(MarkerCounts)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
