// Hiding a window once its last frame was answered, as on Qt's Wayland
// client before 6.4.3: here on Qt's offscreen platform, with the wait turned
// on. What the wait does to the window, that it runs in the event loop and
// never in one of its own, and its endings.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "platform/hide_after_last_frame_p.h"
#include "vcl/forms.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the paints and key presses that reach the widget itself; a press that is stopped at its
// QWindow leaves keys as it was.
class CountingWindow : public QWidget {
public:
    int paints = 0;
    int keys = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// The log of the waits, while it lives.
class HidingLog {
public:
    HidingLog() : previous_(qInstallMessageHandler(&HidingLog::Record))
    {
        // Set before the rule below turns the category on, as Record follows this pointer for each
        // message of that category.
        current_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("roomplan.hiding.debug=true"));
    }
    ~HidingLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        // Cleared last, once Record is no longer installed, since Record would follow the null
        // pointer.
        current_ = nullptr;
    }
    // A copy would put the previous handler back a second time.
    HidingLog(const HidingLog &) = delete;
    HidingLog &operator=(const HidingLog &) = delete;

    // Whether a wait ended so.
    bool Has(const std::string &ending) const
    {
        for (const std::string &line : lines)
            if (line.find(ending) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;

private:
    // Static because Qt takes a plain function, which is why the living log is reached through
    // current_ and there can be one at a time. Messages of other categories are dropped meanwhile.
    static void Record(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        if (context.category && std::string(context.category) == "roomplan.hiding")
            current_->lines.push_back(text.toStdString());
    }

    static inline HidingLog *current_ = nullptr;
    QtMessageHandler previous_;
};

class HideAfterLastFrameTest : public testing::Test {
protected:
    // Tests begin with a window that is exposed and has painted at least once, so that there is a
    // last frame to wait for and a first paint cannot upset later counts.
    void SetUp() override
    {
        window->resize(120, 80);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->paints > 0; }));
    }

    // Declared before the window and so destroyed after it: the wait is still turned on while the
    // window goes.
    HidingWaitsEverywhere waits;
    std::unique_ptr<CountingWindow> window = std::make_unique<CountingWindow>();
};

TEST_F(HideAfterLastFrameTest, TheEventLoopHidesTheWindowWhichPaintsAndTakesNothingMeanwhile)
{
    HidingLog log;
    const int paintsBefore = window->paints;
    HideAfterLastFrame(window.get());
    EXPECT_TRUE(window->isVisible()) << "hidden only from the event loop";
    EXPECT_TRUE(HidePending(window.get()));
    EXPECT_FALSE(window->updatesEnabled());
    window->update();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Sent to the QWindow, where keys from the platform arrive, and not straight to the widget.
    QCoreApplication::sendEvent(window->windowHandle(), &key);
    EXPECT_EQ(window->keys, 0) << "a window that is going takes no input";

    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_FALSE(HidePending(window.get()));
    EXPECT_TRUE(window->updatesEnabled());
    EXPECT_EQ(window->paints, paintsBefore);
    EXPECT_TRUE(log.Has("answered at the third update")) << (log.lines.empty() ? "" : log.lines.front());
}

// Nothing else runs in the middle of a hide: no event loop of its own runs
// what was queued before, such as a call that deletes the form being hidden.
TEST_F(HideAfterLastFrameTest, AFormBeingHiddenIsDeletedByAQueuedCallOnlyAfterTheHideReturned)
{
    auto *form = new TForm(nullptr);
    form->SetBounds(10, 10, 200, 150);
    form->Show();
    const QPointer<QWidget> widget = NativeOf(*form).widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    bool deleted = false;
    // Queued before Hide(), so an event loop run inside Hide() would carry it out and set deleted
    // there. The form is deleted first; the QPointer then shows when its window follows.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            delete form;
            deleted = true;
        },
        Qt::QueuedConnection);
    form->Hide();
    EXPECT_FALSE(deleted) << "a queued call ran inside Hide()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return deleted; }));
    // The form's window, still waiting, goes once it is hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }));
}

TEST_F(HideAfterLastFrameTest, AFormShownAgainBeforeItsHideStaysAndPaints)
{
    TForm form(nullptr);
    form.SetBounds(10, 10, 200, 150);
    form.Show();
    QWidget *widget = NativeOf(form).widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    form.Hide();
    ASSERT_TRUE(HidePending(widget));
    form.Show();
    EXPECT_FALSE(HidePending(widget));
    bool nothingWaits = false;
    // Runs its function at once when no window waits, so the flag, checked with no event loop
    // between, shows that Show() ended the form's wait.
    AfterPendingHides([&] { nothingWaits = true; });
    EXPECT_TRUE(nothingWaits);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->updatesEnabled());
}

// A compositor that holds back the answers of a window that is not on the
// screen: the wait gives up after half a second.
TEST_F(HideAfterLastFrameTest, AWindowWhoseFrameIsNeverAnsweredIsHiddenAfterHalfASecond)
{
    class Withheld : public QObject {
    public:
        explicit Withheld(QWindow *window) : window_(window) {}

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Returning true swallows the update request, so for the wait the frame stays
            // unanswered; other windows keep theirs.
            return watched == window_ && event->type() == QEvent::UpdateRequest;
        }

    private:
        QWindow *window_;
    } withheld(window->windowHandle());
    HidingLog log;
    HideAfterLastFrame(window.get());
    // Installed last, it sees the updates first.
    qApp->installEventFilter(&withheld);
    // 300 ms is short of the half second, so the window must still be there; the 2000 ms below
    // leave room for a slow machine.
    QTest::qWait(300);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    EXPECT_TRUE(log.Has("not answered after")) << (log.lines.empty() ? "" : log.lines.front());
}

TEST_F(HideAfterLastFrameTest, AWindowToBeDeletedGoesOnceHidden)
{
    // The fixture gives up ownership, as DeleteAfterHiding will have the window deleted; the
    // QPointer turns null when that happens.
    QPointer<QWidget> going = window.release();
    DeleteAfterHiding(going);
    ASSERT_FALSE(going.isNull()) << "deleted while it is shown";
    EXPECT_TRUE(going->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return going.isNull(); }));
}

TEST_F(HideAfterLastFrameTest, WhatWaitsForThePendingHidesRunsRightAfterTheLast)
{
    CountingWindow second;
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    std::vector<std::string> order;
    HideAfterLastFrame(window.get(), [&] {
        window->hide();
        order.push_back("first hidden");
    });
    HideAfterLastFrame(&second, [&] {
        second.hide();
        order.push_back("second hidden");
    });
    AfterPendingHides([&] { order.push_back("after"); });
    EXPECT_TRUE(order.empty());
    // Waits for all three entries, but the check below fixes just the place of the last: either
    // window may be hidden first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order.back(), "after");

    bool ran = false;
    AfterPendingHides([&] { ran = true; });
    EXPECT_TRUE(ran) << "with no window waiting it runs at once";
}

TEST_F(HideAfterLastFrameTest, WithNoEventLoopToComeTheWaitingWindowsAreHiddenAtOnce)
{
    QPointer<QWidget> going = window.release();
    DeleteAfterHiding(going);
    CountingWindow staying;
    staying.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&staying));
    HideAfterLastFrame(&staying);
    // Two kinds of wait are pending, a window to be deleted and one on the stack to be hidden;
    // this call settles both before it returns, with no event loop run by the test.
    HidePendingWindowsNow();
    EXPECT_TRUE(going.isNull());
    EXPECT_FALSE(staying.isVisible());
    EXPECT_TRUE(staying.updatesEnabled());
    EXPECT_FALSE(HidePending(&staying));
}

TEST_F(HideAfterLastFrameTest, ADialogGivesItsResultOnceHiddenAndTakesOneClose)
{
    LastFrameDialog<QDialog> dialog;
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
    // Runs from the loop of exec(). done(7) returns with the dialog still visible, and the
    // reject() that follows would make the result 0 if it counted; exec() giving 7 and a single
    // finished signal show that the first close stands.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.done(7);
        EXPECT_TRUE(dialog.isVisible()) << "closed only once its last frame was answered";
        dialog.reject(); // a second close while it waits
    });
    EXPECT_EQ(dialog.exec(), 7);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(finished, 1);
}

TEST_F(HideAfterLastFrameTest, APopupMenuClosesOnceItsLastFrameWasAnswered)
{
    QPointer<QMenu> menu = new QMenu(window.get());
    menu->addAction(QStringLiteral("Copy"));
    // Makes the end of the close visible to the test: the QPointer turns null once the menu has
    // really closed, not when close() returns.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    CloseAfterLastFrame(menu);
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->close();
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(HidePending(menu));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }));
}

// A plain TEST, without the fixture's HidingWaitsEverywhere, so the hide is complete when
// HideAfterLastFrame returns.
TEST(HideAfterLastFrame, WhereThePlatformNeedsNoWaitTheWindowIsHiddenAtOnce)
{
    // The tests run on Qt's offscreen platform, which hides windows safely.
    ASSERT_FALSE(HidingWaitsHere());
    CountingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HideAfterLastFrame(&window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.updatesEnabled());
}

} // namespace
