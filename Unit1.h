#pragma once
// The main window: the plan of the computer room with its six buttons.

#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/panels.h"

class TForm1 : public TForm {
public: // Designed in Unit1.dfm and bound by name.
    TButton *Button1 = nullptr;
    TButton *Button2 = nullptr;
    TButton *Button3 = nullptr;
    TButton *Button4 = nullptr;
    TImage *Image1 = nullptr;
    TButton *Button5 = nullptr;
    TButton *Button6 = nullptr;

    void Button1Click(TObject *Sender);
    void Image1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
    void FormDestroy(TObject *Sender);
    void Button2Click(TObject *Sender);
    void Button4Click(TObject *Sender);
    void Button5Click(TObject *Sender);
    void Button6Click(TObject *Sender);

private:
    // Pointer position at the last press on a marker, relative to it.
    int StartX = 0;
    int StartY = 0;
    // Where the drag frame stood when the window was made.
    int OldLeft = 0;
    int OldTop = 0;
    // Carries a marker while it is dragged; hidden otherwise, keeping the
    // geometry of the last drag for Save.
    TPanel *DragFrame = nullptr;

    void AttachDragHandlers(TControl *Marker);

    friend class TForm1Probe;

public:
    explicit TForm1(TComponent *Owner);
};

// The main window. Points to it already while its constructor runs.
extern TForm1 *Form1;
