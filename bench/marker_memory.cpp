// The memory that each marker with its label adds to the main window:
// the window started as the program starts it, on Qt's offscreen platform,
// its heap read once it has painted, then again after MARKERS markers have
// been made with Add's steps (a named picture of AddPc.bmp, the drag
// handlers, a label with the name under it) and painted. Prints one JSON
// object: the markers made and, per marker, the heap bytes in use that
// they added (glibc's count, exact) and the resident memory (the pages the
// kernel gave the process meanwhile, coarser).
//
//   marker_memory [MARKERS]   (10000 by default)
//
// It uses only what every version of the program offers to programs, so
// that scripts/bench can build it against an earlier revision too.
#include "Unit1.h"
#include "vcl/application.h"
#include "vcl/images.h"
#include "vcl/labels.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>

namespace {

void SettleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Bytes handed out by malloc and not freed, in every arena, mapped blocks
// included.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks) + static_cast<long long>(info.hblkhd);
}

long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The steps with which Add makes a marker and its label.
void AddMarker(TForm1 &form, const std::string &bitmap, int index, int left, int top)
{
    auto *marker = new TImage(&form);
    marker->SetParent(&form);
    marker->SetName("PC" + std::to_string(index));
    marker->SetWidth(32);
    marker->SetHeight(32);
    marker->SetLeft(left);
    marker->SetTop(top);
    marker->LoadPicture(bitmap);
    marker->SetStretch(true);
    marker->OnMouseDown = std::bind_front(&TForm1::Image1MouseDown, &form);
    marker->OnMouseMove = std::bind_front(&TForm1::Image1MouseMove, &form);
    marker->OnMouseUp = std::bind_front(&TForm1::Image1MouseUp, &form);
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    label->SetName(marker->Name() + "Label");
    label->SetLeft(left);
    label->SetTop(top + 32);
    label->SetCaption(marker->Name());
}

QWidget *ShownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    const int markers = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (markers <= 0) {
        std::cerr << "usage: marker_memory [MARKERS]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string bitmap = folder + "/AddPc.bmp";
    if (!dir.isValid() || !QFile::copy(MARKER_BITMAP, QString::fromStdString(bitmap))) {
        std::cerr << "cannot copy the marker bitmap\n";
        return 1;
    }
    long long heapBefore = 0;
    long long residentBefore = 0;
    long long heapAfter = 0;
    long long residentAfter = 0;
    {
        // What fails here throws out of main: nothing runs in a handler
        // that would show the error box.
        TApplication application;
        application.Initialize();
        application.CreateForm(Form1);
        Form1->Show();
        QWidget *window = ShownWindow();
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            std::cerr << "the main window was not shown\n";
            return 1;
        }
        SettleEvents();
        heapBefore = HeapInUse();
        residentBefore = ResidentBytes();

        // Where the window benchmarks put them: top-left corners in 600×440
        // of the client area.
        std::mt19937 random(20240601);
        std::uniform_int_distribution<int> x(0, 599);
        std::uniform_int_distribution<int> y(0, 439);
        for (int i = 0; i < markers; ++i) {
            const int left = x(random);
            AddMarker(*Form1, bitmap, i, left, y(random));
        }
        SettleEvents();
        window->repaint();
        SettleEvents();
        heapAfter = HeapInUse();
        residentAfter = ResidentBytes();
    }
    Form1 = nullptr;
    std::printf("{\"markers\": %d, \"heap_bytes_per_marker\": %.1f, \"resident_bytes_per_marker\": %.1f}\n",
                markers, double(heapAfter - heapBefore) / markers, double(residentAfter - residentBefore) / markers);
    return 0;
}
