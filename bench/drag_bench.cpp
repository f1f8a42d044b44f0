// Dragging a marker over many others: the cost of one pointer move from the
// window system's event to the painted frame, and of painting the whole
// window.
#include "bench_window.h"

#include "controls/controls_p.h"

#include <QEvent>
#include <QTest>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Counts the paint events that widgets receive while it lives.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A circle of small steps around the press point, as a hand moves a marker.
std::vector<QPoint> DragPath(QPoint centre)
{
    constexpr int kSteps = 64;
    constexpr double kRadius = 40;
    std::vector<QPoint> path;
    for (int i = 0; i < kSteps; ++i) {
        const double angle = 2 * std::numbers::pi * i / kSteps;
        path.push_back(centre + QPoint(int(std::lround(kRadius * (std::cos(angle) - 1))),
                                       int(std::lround(kRadius * std::sin(angle)))));
    }
    return path;
}

// One iteration: the pointer moves while the left button holds a marker. The
// move enters through the window as the window system's would, reaches the
// held marker through the capture, the drag frame moves, and the window
// paints what changed, all before the next move is timed. QTest's move runs
// the event loop once; settling after it makes sure that no paint is left
// pending for the next iteration to pay for.
void BM_DragMove(benchmark::State &state)
{
    const int markers = int(state.range(0));
    BenchWindow &window = BenchWindow::Open(markers, MarkerKind::Loaded, true);
    QWindow *handle = window.Handle();
    const QPoint press(BenchWindow::kTargetLeft + 16, BenchWindow::kTargetTop + 16);
    const std::vector<QPoint> path = DragPath(press);

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, press);
    SettleEvents();
    PaintCounter counter;
    // The path starts at the press point; every move after that changes
    // where the frame stands.
    std::size_t step = 1;
    for (auto _ : state) {
        QTest::mouseMove(handle, path[step++ % path.size()]);
        SettleEvents();
    }
    const long paints = counter.paints;
    QTest::mouseMove(handle, press);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, press);
    window.ResetTarget();

    state.counters["markers"] = window.MarkerCount();
    state.counters["paints_per_move"] = double(paints) / double(state.iterations());
    if (paints < long(state.iterations()))
        state.SkipWithError("a move was not painted");
    if (!window.Errors().empty())
        state.SkipWithError(window.Errors().front().c_str());
}
BENCHMARK(BM_DragMove)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole window painted at once, as when it is first shown or uncovered:
// the client surface marked dirty, then painted by the event loop with what
// lies on it: background, every marker and the buttons. (The frame window
// itself is covered by the opaque surface and paints nothing.)
void BM_FullRepaint(benchmark::State &state)
{
    const int markers = int(state.range(0));
    BenchWindow &window = BenchWindow::Open(markers, MarkerKind::Loaded, true);
    QWidget *widget = NativeOf(window.Form()).clientWidget();
    PaintCounter counter;
    for (auto _ : state) {
        widget->update();
        SettleEvents();
    }
    state.counters["markers"] = window.MarkerCount();
    // The client surface and the six buttons.
    constexpr long kWidgets = 7;
    state.counters["paints_per_repaint"] = double(counter.paints) / double(state.iterations());
    if (counter.paints < kWidgets * long(state.iterations()))
        state.SkipWithError("the window was not painted whole");
}
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
