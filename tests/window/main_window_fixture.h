#pragma once
// A running main window in a folder of its own, with its text prompts and
// error boxes answered by the test, and the pointer driven through the
// window's real Qt event path.

#include "application/application_testing_p.h"
#include "base/program_file_p.h"
#include "controls/native_widget_p.h"
#include "Unit1.h"
#include "vcl/application.h"
#include "vcl/labels.h"

#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWindow;

// The main window's private parts, for checking them.
class TForm1Probe {
public:
    static TPanel *DragFrame(const TForm1 &form) { return form.DragFrame; }
    static int StartX(const TForm1 &form) { return form.StartX; }
    static int StartY(const TForm1 &form) { return form.StartY; }
    static int OldLeft(const TForm1 &form) { return form.OldLeft; }
    static int OldTop(const TForm1 &form) { return form.OldTop; }
};

struct ShownBox {
    std::string title;
    std::string text;
};

struct Prompt {
    std::string title;
    std::string text;
    std::string initial;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program's main window; a layout file can be put in place
    // before. The program runs as if it lay in Folder(), or at `programPath`.
    void StartMainWindow();
    void StartMainWindowAs(const std::string &programPath);
    std::string Folder() const { return folder_.path().toStdString(); }
    std::string LayoutFile() const { return Folder() + "/roomplan.ini"; }
    std::string BitmapFile() const { return Folder() + "/AddPc.bmp"; }
    void WriteFile(const std::string &path, const std::string &bytes) const;
    std::string ReadFile(const std::string &path) const;

    // Runs Add with these answers: a text typed and OK, or nullopt for Cancel.
    void Add(std::vector<std::optional<std::string>> answers);
    void AddAt(const std::string &name, int x, int y);
    void Save();
    void Load();

    TForm1 &Form() const { return *Form1; }
    TPanel &Frame() const { return *TForm1Probe::DragFrame(*Form1); }
    // The markers and labels on the main window, bottom to top.
    std::vector<TImage *> Markers() const;
    std::vector<TLabel *> Labels() const;
    TImage *Marker(const std::string &name) const;

    // Pointer events in the main window's client coordinates.
    QWindow *Window() const;
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void MoveTo(QPoint at);
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void Drag(QPoint from, QPoint to);

    std::vector<ShownBox> boxes_;
    std::vector<Prompt> prompts_;

private:
    QTemporaryDir folder_;
    std::optional<ProgramFileOverride> programFile_;
    std::unique_ptr<TApplication> application_;
};
