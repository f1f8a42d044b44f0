// Hiding a window where Qt's Wayland client can abort at it: what the wait
// for the window's last frame does to the window.
#include "platform/hide_after_last_frame_p.h"

#include <QPaintEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts the paint events that reach the window and draws nothing, so a test can tell a suppressed
// repaint from a delivered one.
class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

class LastFrameBeforeHidingTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(120, 80);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Exposure alone does not mean that the first paint is over. Waiting for it keeps that
        // paint out of the counts the tests take later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0; }));
    }

    CountingWindow window;
};

TEST_F(LastFrameBeforeHidingTest, TheWindowWaitsForItsUpdateAndPaintsNothingUntilHidden)
{
    const int paintsBefore = window.paints;
    // This leaves a repaint pending before the wait begins. The count is still unchanged at the
    // end, so that request must not paint either.
    window.update();
    {
        // Passing true asks for the wait even on the offscreen platform. The inner scope matters:
        // the window has to be hidden while this object lives, because updates are enabled again
        // once it is gone.
        const LastFrameBeforeHiding lastFrame(&window, true);
        EXPECT_TRUE(lastFrame.answered());
        EXPECT_FALSE(window.updatesEnabled());
        window.update();
        // With updates enabled, this would deliver the repaint just requested.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.paints, paintsBefore);
        window.hide();
    }
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_EQ(window.paints, paintsBefore);
}

TEST_F(LastFrameBeforeHidingTest, AWindowShownAgainAfterTheWaitPaints)
{
    {
        const LastFrameBeforeHiding lastFrame(&window, true);
        window.hide();
    }
    // Taken after the hiding, so only a paint caused by showing the window again can raise the
    // count.
    const int paintsBefore = window.paints;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.paints > paintsBefore; }));
}

TEST_F(LastFrameBeforeHidingTest, NoWaitWhereThePlatformNeedsNoneOrTheWindowIsHidden)
{
    // The tests run on Qt's offscreen platform, which hides windows safely.
    {
        const LastFrameBeforeHiding lastFrame(&window);
        EXPECT_FALSE(lastFrame.answered());
        EXPECT_TRUE(window.updatesEnabled());
    }
    window.hide();
    {
        // Even when the wait is asked for, a hidden window gets none and its updates stay enabled.
        const LastFrameBeforeHiding lastFrame(&window, true);
        EXPECT_FALSE(lastFrame.answered());
        EXPECT_TRUE(window.updatesEnabled());
    }
}

} // namespace
