// Shows a prompt-like dialog and closes it again, over and over, each time
// as the compositor answers a frame that the dialog drew: the dialog and the
// main window draw together, the compositor answers both frames at once,
// and the main window's answer closes the dialog while Qt's frame-event
// thread may still be taking in the dialog's, as a key typed into a prompt
// closes it while the answer to the prompt's last frame comes in. The
// Wayland race run starts it natively under a compositor; a run that ends
// with code 0 met no abort.
//
//   hide_race [--cycles N] [--plain] [--seed S]
//     --plain   plain QDialogs, hidden at once, instead of the toolkit's
//               dialogs, which hide once their last frame was answered
#include "platform/hide_after_last_frame_p.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int kTimeoutMs = 10000;
// Qt takes a window whose frame is not answered within 100 ms for hidden,
// and then delivers no update at the answer: such a cycle closes its dialog
// itself.
constexpr int kUpdateTimeoutMs = 500;
constexpr int kFramesPerCycle = 3;
// How long after the main window's answer the dialog closes: the frame-event
// thread takes in the two answers a few microseconds apart, and slower in a
// sanitizer build.
constexpr int kLongestDelayUs = 40;

template <class Done>
bool WaitFor(Done done, int timeoutMs = kTimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Spins rather than sleeps, so that the moment is the one drawn.
void SpinFor(std::chrono::microseconds delay)
{
    const auto until = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// Waits for the main window's update without sleeping: Qt delivers it from
// a call that its frame-event thread posts to the main thread as it takes in
// the main window's answer, and a main thread that sleeps would wake too late
// to meet the dialog's answer, which that thread takes in next.
bool SpinUntilClosed(QDialog *dialog)
{
    QElapsedTimer waited;
    waited.start();
    while (dialog->isVisible()) {
        if (waited.elapsed() > kUpdateTimeoutMs)
            return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    return true;
}

// Closes the armed dialog at the main window's next update, which Qt
// delivers when the compositor has answered the main window's last frame.
class CloseAtUpdate : public QObject {
public:
    explicit CloseAtUpdate(QWindow *window) { window->installEventFilter(this); }

    void arm(QDialog *dialog, std::chrono::microseconds delay)
    {
        dialog_ = dialog;
        delay_ = delay;
    }
    void disarm() { dialog_ = nullptr; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest || !dialog_)
            return false;
        QDialog *dialog = dialog_;
        dialog_ = nullptr;
        SpinFor(delay_);
        dialog->accept();
        return true;
    }

private:
    QDialog *dialog_ = nullptr;
    std::chrono::microseconds delay_{0};
};

} // namespace

int main(int argc, char **argv)
{
    int cycles = 2000;
    bool plain = false;
    unsigned seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--plain"))
            plain = true;
        else if (!std::strcmp(argv[i], "--cycles") && i + 1 < argc)
            cycles = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: hide_race [--cycles N] [--plain] [--seed S]\n");
            return 2;
        }
    }
    QApplication application(argc, argv);
    std::printf("platform %s, Qt %s, %s dialogs, %d cycles, seed %u\n",
                qPrintable(QGuiApplication::platformName()), qVersion(), plain ? "plain" : "the toolkit's", cycles,
                seed);
    std::fflush(stdout);

    QWidget main;
    main.setWindowTitle(QStringLiteral("hide_race"));
    main.resize(320, 240);
    main.show();
    if (!WaitFor([&] { return main.windowHandle()->isExposed(); })) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 3;
    }
    CloseAtUpdate closeAtUpdate(main.windowHandle());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayUs);
    int answered = 0;
    int late = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        std::unique_ptr<QDialog> dialog =
            plain ? std::make_unique<QDialog>(&main) : std::make_unique<LastFrameDialog<QDialog>>(&main);
        dialog->setWindowTitle(QStringLiteral("Prompt"));
        auto *edit = new QLineEdit(dialog.get());
        auto *layout = new QVBoxLayout(dialog.get());
        layout->addWidget(edit);
        dialog->show();
        if (!WaitFor([&] { return dialog->windowHandle()->isExposed(); })) {
            std::fprintf(stderr, "cycle %d: the dialog was not shown\n", cycle);
            return 3;
        }
        for (int frame = 0; frame < kFramesPerCycle; ++frame) {
            edit->setText(QString::number(cycle * kFramesPerCycle + frame));
            dialog->repaint();
            QCoreApplication::processEvents();
        }
        // Both windows drawn and committed now, each with a frame callback
        // pending; the main window's update comes with its answer.
        edit->setText(QStringLiteral("last"));
        main.repaint();
        dialog->repaint();
        closeAtUpdate.arm(dialog.get(), std::chrono::microseconds(delay(random)));
        main.windowHandle()->requestUpdate();
        if (!SpinUntilClosed(dialog.get())) {
            closeAtUpdate.disarm();
            ++late;
            dialog->accept();
        }
        if (!WaitFor([&] { return !dialog->isVisible(); })) {
            std::fprintf(stderr, "cycle %d: the dialog did not close\n", cycle);
            return 3;
        }
        if (dialog->result() == QDialog::Accepted)
            ++answered;
    }
    std::printf("%d cycles, %d dialogs closed, %d of them without the main window's update\n", cycles, answered,
                late);
    return answered == cycles ? 0 : 1;
}
