#pragma once
// Acting on modal windows from inside their own event loops. The call under
// test opens a modal window (a prompt, a message box) and returns only once
// it is closed, so the test's part runs from that window's loop: as soon as
// a modal window is shown, its answer is queued to run there.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ModalAnswerer : public QObject {
public:
    // `answer` runs with each modal window shown while the answerer lives,
    // once that window's own event loop runs. It should close the window; if
    // it does not, the answerer closes it, so that a failed check cannot
    // leave the test waiting.
    explicit ModalAnswerer(std::function<void(QWidget *)> answer);
    ~ModalAnswerer() override;

    // How many modal windows have been answered.
    int Answered() const noexcept { return answered_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Answer(const QPointer<QWidget> &modal);

    std::function<void(QWidget *)> answer_;
    int answered_ = 0;
};
