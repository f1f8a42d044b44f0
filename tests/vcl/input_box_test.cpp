// The text prompt: driven through its real dialog, as the user would.
#include "vcl/dialogs.h"

#include "modal_answerer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The prompt's parts as the user sees them.
struct Prompt {
    QWidget *dialog = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    QLabel *label = nullptr;
};

// Finds the parts by type and the buttons by their caption. A part that is not found stays null,
// which Ask checks before it hands them to the test.
Prompt Parts(QWidget *dialog)
{
    Prompt p;
    p.dialog = dialog;
    p.edit = dialog->findChild<QLineEdit *>();
    p.label = dialog->findChild<QLabel *>();
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("OK"))
            p.ok = button;
        else if (button->text() == QStringLiteral("Cancel"))
            p.cancel = button;
    }
    return p;
}

// Types text key by key, characters outside Latin-1 included.
void TypeKeys(QWidget *widget, const QString &text)
{
    // The text travels in the event itself, with no key code, because characters such as the
    // Chinese ones have no key of their own.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::string Describe(QPoint point)
{
    return std::to_string(point.x()) + "," + std::to_string(point.y());
}

// Opens the prompt and lets `user` act on it while it is open.
String Ask(const String &caption, const String &prompt, const String &defaultText,
           const std::function<void(const Prompt &)> &user)
{
    // InputBox returns only once its dialog is closed, so the answerer has to be in place before
    // the call, and `user` has to end by closing the dialog.
    ModalAnswerer answerer([&](QWidget *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("InputBox"));
        const Prompt p = Parts(dialog);
        if (!p.edit || !p.ok || !p.cancel || !p.label) {
            ADD_FAILURE() << "the prompt lacks its edit field, label or buttons";
            return;
        }
        user(p);
    });
    const String answer = InputBox(caption, prompt, defaultText);
    // Fails both when no dialog was answered and when the call led to more than one.
    EXPECT_EQ(answerer.Answered(), 1);
    return answer;
}

// Neither clears the field nor moves the cursor before typing, so the answer also shows what the
// prompt had selected when it opened.
String Type(const String &defaultText, const QString &keys)
{
    return Ask("X", "Prompt", defaultText, [&](const Prompt &p) {
        TypeKeys(p.edit, keys);
        QTest::keyClick(p.edit, Qt::Key_Return);
    });
}

TEST(InputBox, TypingReplacesTheSelectedDefault)
{
    // Without the selection, the keys would join the default and give "142" or "421".
    EXPECT_EQ(Type("1", QStringLiteral("42")), "42");
    EXPECT_EQ(Type("default text", QStringLiteral("x")), "x");
}

TEST(InputBox, DefaultStartsAllSelected)
{
    Ask("X", "Prompt", "123", [](const Prompt &p) {
        EXPECT_EQ(p.edit->text(), QStringLiteral("123"));
        EXPECT_EQ(p.edit->selectedText(), QStringLiteral("123"));
        // Asks the dialog which child holds its focus, which does not depend on the window system
        // having made the window active.
        EXPECT_EQ(p.dialog->focusWidget(), p.edit);
        p.ok->click();
    });
}

TEST(InputBox, EnterGivesTheTextExactlyAsTyped)
{
    // Blanks at either end, or nothing but blanks, must come back untrimmed.
    EXPECT_EQ(Type("", QStringLiteral("  PC 1  ")), "  PC 1  ");
    EXPECT_EQ(Type("1", QStringLiteral(" 5")), " 5");
    EXPECT_EQ(Type("1", QStringLiteral("5 ")), "5 ");
    EXPECT_EQ(Type("1", QStringLiteral("   ")), "   ");
}

TEST(InputBox, EnterOnTheDefaultGivesTheDefault)
{
    EXPECT_EQ(Ask("X", "Prompt", " 1 ", [](const Prompt &p) { QTest::keyClick(p.edit, Qt::Key_Return); }), " 1 ");
}

TEST(InputBox, OkAfterEmptyingTheFieldGivesEmptyText)
{
    EXPECT_EQ(Ask("X", "Prompt", "1",
                  [](const Prompt &p) {
                      // Delete removes the selected default. OK must then return the empty text
                      // and not fall back to the default as Cancel does.
                      QTest::keyClick(p.edit, Qt::Key_Delete);
                      p.ok->click();
                  }),
              "");
}

TEST(InputBox, EscCancelAndClosingGiveTheDefaultUnchanged)
{
    const std::function<void(const Prompt &)> ways[] = {
        [](const Prompt &p) { QTest::keyClick(p.edit, Qt::Key_Escape); },
        [](const Prompt &p) { p.cancel->click(); },
        [](const Prompt &p) { p.dialog->close(); },
    };
    for (const auto &leave : ways) {
        // Text is typed first so that the field no longer holds the default: an answer taken from
        // the field would be "typed", not " 1 ".
        const String answer = Ask("X", "Prompt", " 1 ", [&](const Prompt &p) {
            TypeKeys(p.edit, QStringLiteral("typed"));
            leave(p);
        });
        EXPECT_EQ(answer, " 1 ");
    }
}

TEST(InputBox, TakesAtMost255Characters)
{
    // Of the 300 keys the first 255 stay and the other 45 are dropped. The digit is one byte in
    // UTF-8, so the String's length equals the number of characters.
    const QString keys(300, QLatin1Char('7'));
    EXPECT_EQ(Type("", keys), String(255, '7'));
}

TEST(InputBox, ChineseTextRoundTrips)
{
    // The name prompt of the Add command: six characters and four blanks.
    const String caption = "\xE6\x96\xB0\xE5\xA2\x9E";
    // The escapes are UTF-8, three bytes for each Chinese character: 18 bytes and then the four
    // blanks, which the label must keep.
    const String prompt = "\xE8\xBC\xB8\xE5\x85\xA5\xE9\x9B\xBB\xE8\x85\xA6\xE5\x90\x8D\xE7\xA8\xB1    ";
    const String answer = "\xE9\x9B\xBB\xE8\x85\xA6 1 ";
    const String got = Ask(caption, prompt, "", [&](const Prompt &p) {
        EXPECT_EQ(p.dialog->windowTitle().toStdString(), caption);
        EXPECT_EQ(p.label->text().toStdString(), prompt);
        TypeKeys(p.edit, QString::fromStdString(answer));
        p.ok->click();
    });
    EXPECT_EQ(got, answer);
}

TEST(InputBox, ModalToTheWholeProgramWithOkAsDefault)
{
    Ask("Y", "Prompt", "1", [](const Prompt &p) {
        EXPECT_EQ(p.dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), p.dialog);
        // The default button is the one that Enter presses, so only OK may have that role.
        EXPECT_TRUE(p.ok->isDefault());
        EXPECT_FALSE(p.cancel->isDefault());
        p.cancel->click();
    });
}

TEST(InputBox, CentredOnTheScreen)
{
    Ask("Y", "Prompt", "1", [](const Prompt &p) {
        // The available area leaves out panels and docks, and the frame includes the title bar, so
        // the whole window is centred in the space the user can see.
        const QPoint screenCentre = p.dialog->screen()->availableGeometry().center();
        const QPoint dialogCentre = p.dialog->frameGeometry().center();
        // Within the rounding of an odd size.
        EXPECT_LE((screenCentre - dialogCentre).manhattanLength(), 2)
            << "screen centre " << Describe(screenCentre) << ", window frame centre " << Describe(dialogCentre)
            << ", frame " << p.dialog->frameGeometry().width() << "x" << p.dialog->frameGeometry().height()
            << " around " << p.dialog->width() << "x" << p.dialog->height();
        p.cancel->click();
    });
}

TEST(InputBox, LongPromptWrapsWithinTheDialog)
{
    // 60 times five characters make 300, far too many for one line of a dialog of ordinary width.
    const String words = [] {
        String s;
        for (int i = 0; i < 60; ++i)
            s += "word ";
        return s;
    }();
    Ask("Y", words, "1", [](const Prompt &p) {
        EXPECT_LE(p.label->width(), p.dialog->width());
        // More than two text lines high, which a label that did not wrap would have no need to be.
        EXPECT_GT(p.label->height(), p.label->fontMetrics().height() * 2);
        p.cancel->click();
    });
}

} // namespace
