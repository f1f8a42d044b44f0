#pragma once
// The program's main window for in-process benchmarks: started as the
// program starts it, in a folder of its own, on Qt's offscreen platform,
// with a given number of markers on it. Kept open from one benchmark run to
// the next while the same kind of window is asked for, since putting 10,000
// markers on it takes longer than most measurements.

#include "application/application_testing_p.h"
#include "base/program_file_p.h"
#include "controls/native_widget_p.h"
#include "Unit1.h"
#include "vcl/application.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWindow;

enum class MarkerKind {
    // A picture, as Load makes it: no name, no label.
    Loaded,
    // A named picture with its name in a label under it, as Add makes it.
    Added,
};

class BenchWindow {
public:
    // Where markers are spread: their top-left corners lie in this area,
    // which keeps each marker and its label inside the client area on every
    // platform, so that no scroll bar appears.
    static constexpr int kAreaWidth = 600;
    static constexpr int kAreaHeight = 440;

    // The main window with `markers` markers of `kind` at random (but from
    // run to run the same) places in the client area. When `pressTarget`
    // is set, the last marker lies on top at PressPoint().
    static BenchWindow &Open(int markers, MarkerKind kind, bool pressTarget = false);
    // Closes the window and the application object.
    static void CloseAll();

    TForm1 &Form() const { return *Form1; }
    QWindow *Handle() const;
    const std::string &Folder() const { return folder_; }
    std::string LayoutFile() const { return folder_ + "/roomplan.ini"; }
    void WriteLayoutFile(const std::string &bytes) const;

    // Where a press lands on the marker on top, in client coordinates.
    static constexpr int kTargetLeft = 300;
    static constexpr int kTargetTop = 200;

    // Puts the marker on top back at the press point, where a drag that
    // ends at the press point leaves it 2 pixels up and left.
    void ResetTarget();

    // What the window's error box would have shown since it opened.
    const std::vector<std::string> &Errors() const { return errors_; }

    // Markers and labels on the window, Image1 and the buttons not counted.
    int MarkerCount() const;

    ~BenchWindow();

private:
    BenchWindow(int markers, MarkerKind kind, bool pressTarget);
    void AddMarker(int index, int left, int top);

    int markers_;
    MarkerKind kind_;
    bool pressTarget_;
    QTemporaryDir dir_;
    std::string folder_;
    std::optional<ProgramFileOverride> programFile_;
    std::unique_ptr<TApplication> application_;
    std::vector<std::string> errors_;
};

// Delivers what has been posted and what the window system has queued,
// paints included.
void SettleEvents();
