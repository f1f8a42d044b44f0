/*
 * Runs the real main window in a temporary folder and drives it by Qt test events, so that a test
 * sees what a user's clicks and typing would bring about. SetUp prepares only the folder; a test
 * starts the window itself, and whatever goes through Form1 needs that done first. Error boxes are
 * recorded in boxes_ and text prompts in prompts_, and both keep their entries across restarts
 * within one test. TearDown ends the program but leaves the folder, so a test can start a second
 * run on the same files.
 */
#include "main_window_fixture.h"

#include "modal_answerer.h"

#include "controls/controls_p.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QFile::copy(MARKER_BITMAP, QString::fromStdString(BitmapFile())));
}

void MainWindowTest::StartMainWindow()
{
    StartMainWindowAs(Folder() + "/roomplan");
}

void MainWindowTest::StartMainWindowAs(const std::string &programPath)
{
    programFile_.emplace(programPath);
    application_ = std::make_unique<TApplication>();
    application_->Initialize();
    // Set before the form is created, so that an error reported while it is being built is
    // recorded too.
    ApplicationTesting::SetMessageBoxPresenter(*application_,
        [this](const String &title, const String &text) { boxes_.push_back({title, text}); });
    application_->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
}

void MainWindowTest::TearDown()
{
    // Goes back through the start in reverse. A second call finds everything empty and does
    // nothing, which matters because some tests call this themselves and GoogleTest calls it again
    // afterwards.
    application_.reset();
    programFile_.reset();
    Form1 = nullptr;
}

void MainWindowTest::WriteFile(const std::string &path, const std::string &bytes) const
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
}

std::string MainWindowTest::ReadFile(const std::string &path) const
{
    QFile file(QString::fromStdString(path));
    // A missing file and an empty one give the same result.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return std::string(data.constData(), std::size_t(data.size()));
}

void MainWindowTest::Add(std::vector<std::optional<std::string>> answers)
{
    std::deque<std::optional<std::string>> pending(answers.begin(), answers.end());
    // Has to exist before the click below, since the prompts open while that click is being
    // handled.
    ModalAnswerer answerer([&](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || dialog->objectName() != QStringLiteral("InputBox")) {
            ADD_FAILURE() << "a modal window that is no prompt: " << modal->windowTitle().toStdString();
            return;
        }
        auto *edit = dialog->findChild<QLineEdit *>();
        auto *label = dialog->findChild<QLabel *>();
        prompts_.push_back({dialog->windowTitle().toStdString(), label ? label->text().toStdString() : "",
                            edit ? edit->text().toStdString() : ""});
        if (pending.empty()) {
            ADD_FAILURE() << "an unexpected prompt: " << dialog->windowTitle().toStdString();
            // Closed as by Cancel, so that the surplus prompt does not keep the click waiting.
            dialog->reject();
            return;
        }
        const std::optional<std::string> answer = pending.front();
        pending.pop_front();
        // An empty text is still an answer and is accepted; only nullopt cancels.
        if (answer) {
            edit->setText(QString::fromStdString(*answer));
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    QTest::mouseClick(NativeOf(*Form().Button1).widget(), Qt::LeftButton);
    EXPECT_TRUE(pending.empty()) << pending.size() << " prompts were not shown";
}

void MainWindowTest::AddAt(const std::string &name, int x, int y)
{
    Add({name, std::to_string(x), std::to_string(y)});
}

void MainWindowTest::Save()
{
    QTest::mouseClick(NativeOf(*Form().Button4).widget(), Qt::LeftButton);
}

void MainWindowTest::Load()
{
    QTest::mouseClick(NativeOf(*Form().Button5).widget(), Qt::LeftButton);
}

std::vector<TImage *> MainWindowTest::Markers() const
{
    std::vector<TImage *> markers;
    // The room picture is a TImage as well, so it is left out by its address. A marker inside the
    // frame during a drag is not the form's direct child and is not listed.
    for (int i = 0; i < Form().ControlCount(); ++i)
        if (auto *image = dynamic_cast<TImage *>(Form().Controls(i)); image && image != Form().Image1)
            markers.push_back(image);
    return markers;
}

std::vector<TLabel *> MainWindowTest::Labels() const
{
    std::vector<TLabel *> labels;
    for (int i = 0; i < Form().ControlCount(); ++i)
        if (auto *label = dynamic_cast<TLabel *>(Form().Controls(i)))
            labels.push_back(label);
    return labels;
}

TImage *MainWindowTest::Marker(const std::string &name) const
{
    return dynamic_cast<TImage *>(Form().FindComponent(name));
}

QWindow *MainWindowTest::Window() const
{
    return NativeOf(Form()).widget()->windowHandle();
}

// The client area starts at the window's top-left corner.
void MainWindowTest::Press(QPoint at, Qt::MouseButton button)
{
    QTest::mousePress(Window(), button, Qt::NoModifier, at);
}

void MainWindowTest::MoveTo(QPoint at)
{
    QTest::mouseMove(Window(), at);
}

void MainWindowTest::Release(QPoint at, Qt::MouseButton button)
{
    QTest::mouseRelease(Window(), button, Qt::NoModifier, at);
}

void MainWindowTest::Drag(QPoint from, QPoint to)
{
    Press(from);
    // QPoint division rounds, so the steps need not add up to the whole way: (42, 22) gives steps
    // of (11, 6). The last move therefore goes to the exact end point.
    const QPoint step = (to - from) / 4;
    for (int i = 1; i < 4; ++i)
        MoveTo(from + step * i);
    MoveTo(to);
    Release(to);
}
