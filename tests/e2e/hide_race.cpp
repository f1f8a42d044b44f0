// Shows a prompt-like dialog and closes it again, over and over, each time
// as the compositor answers a frame that the dialog drew: the dialog and the
// main window draw together, the compositor answers both frames at once,
// and the main window's answer closes the dialog while Qt's frame-event
// thread may still be taking in the dialog's, as a key typed into a prompt
// closes it while the answer to the prompt's last frame comes in. The
// Wayland race run starts it natively under a compositor (scripts/hide-race,
// hide_race.py), which also reads what it prints.
//
// With --ending, it closes one of the toolkit's dialogs so that the
// dialog's wait for its last frame ends in one way of the three, under a
// sway whose IPC socket SWAYSOCK names: the dialog's title is the case's
// name, and the wait's own log line (roomplan.hiding) tells how it ended.
//
//   hide_race [--cycles N] [--plain] [--seed S]
//   hide_race --ending third-update|shown-again|not-answered
//     --plain   plain QDialogs, hidden at once, instead of the toolkit's
//               dialogs, which hide once their last frame was answered
#include "platform/hide_after_last_frame_p.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocalSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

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

// Waits for the window's next update, which Qt delivers once no frame
// callback of the window is pending: at once where none is, else when the
// compositor answers. The update is taken here, so nothing paints for it;
// `atUpdate` runs as it comes, when nothing has painted since Qt found no
// callback pending.
template <class AtUpdate>
bool WaitForUpdate(QWindow *window, AtUpdate atUpdate)
{
    class TakeUpdate : public QObject {
    public:
        explicit TakeUpdate(AtUpdate &atUpdate) : atUpdate_(atUpdate) {}
        bool taken = false;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::UpdateRequest || taken)
                return false;
            taken = true;
            atUpdate_();
            return true;
        }

    private:
        AtUpdate &atUpdate_;
    } take(atUpdate);
    window->installEventFilter(&take);
    window->requestUpdate();
    const bool taken = WaitFor([&] { return take.taken; });
    window->removeEventFilter(&take);
    return taken;
}

// sway's IPC (sway-ipc(7)) on the socket that SWAYSOCK names: a message is
// "i3-ipc", the payload's length and the message's type as 32-bit numbers
// in the machine's byte order, then the payload. A RUN_COMMAND message
// (type 0) carries commands, and sway answers it, once it has carried them
// out, with a message of the same type whose payload is a JSON list of one
// {"success": ...} for each command.
class SwayIpc {
public:
    bool connect()
    {
        socket_.connectToServer(qEnvironmentVariable("SWAYSOCK"));
        return socket_.waitForConnected(kTimeoutMs);
    }

    // Sends the command for this program's window titled `title`, and
    // returns at once.
    void send(const QString &title, const QString &command)
    {
        const QByteArray payload = QStringLiteral("[pid=%1 title=\"^%2$\"] %3")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(title, command)
                                       .toUtf8();
        const quint32 header[2] = {static_cast<quint32>(payload.size()), kRunCommand};
        socket_.write(kMagic, sizeof kMagic - 1);
        socket_.write(reinterpret_cast<const char *>(header), sizeof header);
        socket_.write(payload);
        socket_.flush();
        sent_ = title + QLatin1Char(' ') + command;
    }

    // Waits for sway's answer to the command sent last, taking in no events
    // of this program meanwhile; false, and why on stderr, unless sway
    // carried it out.
    bool carriedOut()
    {
        constexpr qint64 kHeaderSize = sizeof kMagic - 1 + 2 * sizeof(quint32);
        QByteArray answer;
        qint64 size = kHeaderSize;
        while (answer.size() < size) {
            if (!socket_.bytesAvailable() && !socket_.waitForReadyRead(kTimeoutMs))
                break;
            answer += socket_.read(size - answer.size());
            if (answer.size() == kHeaderSize && size == kHeaderSize) {
                quint32 header[2];
                std::memcpy(header, answer.constData() + sizeof kMagic - 1, sizeof header);
                size += header[0];
            }
        }
        const QJsonArray results = QJsonDocument::fromJson(answer.mid(kHeaderSize)).array();
        const bool done = answer.size() == size && !results.isEmpty() &&
                          std::all_of(results.begin(), results.end(),
                                      [](const QJsonValue &r) { return r[QLatin1String("success")].toBool(); });
        if (!done)
            std::fprintf(stderr, "sway did not carry out '%s': %s\n", qPrintable(sent_),
                         answer.mid(kHeaderSize).constData());
        return done;
    }

    bool run(const QString &title, const QString &command)
    {
        send(title, command);
        return carriedOut();
    }

private:
    static constexpr char kMagic[] = "i3-ipc";
    static constexpr quint32 kRunCommand = 0;
    QLocalSocket socket_;
    QString sent_;
};

// One of the toolkit's dialogs, closed so that its wait for its last frame
// ends as `ending` names. Each step waits for a state that Qt or sway
// shows, never for a time, so each case ends the same way on a loaded
// machine too:
//
// third-update   The dialog closes as its update comes: its frames were all
//                answered then and nothing painted since (its cursor does
//                not blink here), so no callback is pending, Qt delivers each
//                update that the wait asks for at once, and the wait ends at
//                the third. A callback still pending when it closes could
//                come over 100 ms late on a loaded machine and end the wait
//                the next way instead.
// shown-again    sway answers the frame callbacks of a window only when it
//                draws the window on an output: a window moved to the
//                scratchpad is drawn nowhere, and gets no answer until it is
//                shown again. The dialog goes there and draws a frame, Qt
//                takes it for not exposed once the callback is 100 ms late,
//                and the dialog closes. The command that shows it again goes
//                out only once the wait has asked for its update and found
//                the callback pending; sway's answer then shows the window
//                again and brings no update, and the wait ends 20 ms later.
//                Sent before, the answer could reach Qt's frame-event thread
//                before the wait asked, and Qt would deliver the wait's
//                updates at once.
// not-answered   As shown-again, but the dialog closes while in the
//                scratchpad, so the callback never comes and the wait ends at
//                its half-second cap.
int CloseWithEnding(QWidget *main, const std::string &ending)
{
    const QString title = QString::fromStdString(ending);
    SwayIpc sway;
    if (!sway.connect()) {
        std::fprintf(stderr, "no sway IPC at SWAYSOCK=%s\n", qPrintable(qEnvironmentVariable("SWAYSOCK")));
        return 3;
    }
    LastFrameDialog<QDialog> dialog(main);
    dialog.setWindowTitle(title);
    auto *edit = new QLineEdit(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    // A blinking cursor would paint a frame now and then.
    QApplication::setCursorFlashTime(0);
    dialog.show();
    QWindow *window = dialog.windowHandle();
    if (!WaitFor([&] { return window->isExposed(); }) || !WaitForUpdate(window, [] {})) {
        std::fprintf(stderr, "%s: the dialog was not shown\n", ending.c_str());
        return 3;
    }
    if (ending != "third-update") {
        if (!sway.run(title, QStringLiteral("move scratchpad")))
            return 3;
        // A frame that sway leaves unanswered.
        edit->setText(QStringLiteral("unanswered"));
        dialog.repaint();
    }
    if (ending == "shown-again") {
        if (!WaitFor([&] { return !window->isExposed(); })) {
            std::fprintf(stderr, "%s: Qt did not take the dialog for not exposed\n", ending.c_str());
            return 3;
        }
        // Once the wait has begun and found the callback pending.
        QTimer::singleShot(0, &dialog, [&] { sway.send(title, QStringLiteral("scratchpad show")); });
    }
    if (ending == "third-update") {
        if (!WaitForUpdate(window, [&] { dialog.accept(); }))
            return 3;
    } else {
        dialog.accept();
    }
    if (!WaitFor([&] { return !dialog.isVisible(); }) || dialog.result() != QDialog::Accepted) {
        std::fprintf(stderr, "%s: the dialog did not close\n", ending.c_str());
        return 3;
    }
    if (ending == "shown-again" && !sway.carriedOut())
        return 3;
    std::printf("%s: the dialog closed\n", ending.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int cycles = 2000;
    bool plain = false;
    unsigned seed = std::random_device{}();
    std::string ending;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--plain"))
            plain = true;
        else if (!std::strcmp(argv[i], "--cycles") && i + 1 < argc)
            cycles = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--ending") && i + 1 < argc)
            ending = argv[++i];
        else {
            std::fprintf(stderr, "usage: hide_race [--cycles N] [--plain] [--seed S]\n"
                                 "       hide_race --ending third-update|shown-again|not-answered\n");
            return 2;
        }
    }
    if (!ending.empty() && ending != "third-update" && ending != "shown-again" && ending != "not-answered") {
        std::fprintf(stderr, "hide_race: no ending %s\n", ending.c_str());
        return 2;
    }
    QApplication application(argc, argv);
    if (ending.empty())
        std::printf("platform %s, Qt %s, %s dialogs, %d cycles, seed %u\n",
                    qPrintable(QGuiApplication::platformName()), qVersion(), plain ? "plain" : "the toolkit's",
                    cycles, seed);
    else
        std::printf("platform %s, Qt %s, the wait's ending: %s\n", qPrintable(QGuiApplication::platformName()),
                    qVersion(), ending.c_str());
    std::fflush(stdout);

    QWidget main;
    main.setWindowTitle(QStringLiteral("hide_race"));
    main.resize(320, 240);
    main.show();
    if (!WaitFor([&] { return main.windowHandle()->isExposed(); })) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 3;
    }
    if (!ending.empty())
        return CloseWithEnding(&main, ending);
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
