#include "Unit1.h"

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/form_description.h"
#include "vcl/inifiles.h"
#include "vcl/labels.h"
#include "vcl/mouse_capture.h"
#include "vcl/resources.h"

#include <memory>

TForm1 *Form1 = nullptr;

namespace {

// Set by a press on a marker, cleared by the release that ends its drag.
// One flag for all markers.
bool Dragging = false;

String LayoutFileName()
{
    return ChangeFileExt(Application->ExeName(), ".ini");
}

// What a screen reader announces for a marker: the computer it stands for.
String MarkerAccessibleName(const String &ComputerName)
{
    return ComputerName.empty() ? "Computer" : "Computer " + ComputerName;
}

} // namespace

TForm1::TForm1(TComponent *Owner) : TForm(Owner)
{
    TFormReader reader;
    reader.Field("Button1", Button1);
    reader.Field("Button2", Button2);
    reader.Field("Button3", Button3);
    reader.Field("Button4", Button4);
    reader.Field("Image1", Image1);
    reader.Field("Button5", Button5);
    reader.Field("Button6", Button6);
    reader.Handler("Button1Click", this, &TForm1::Button1Click);
    reader.Handler("Image1MouseDown", this, &TForm1::Image1MouseDown);
    reader.Handler("Image1MouseUp", this, &TForm1::Image1MouseUp);
    reader.Handler("Image1MouseMove", this, &TForm1::Image1MouseMove);
    reader.Handler("FormDestroy", this, &TForm1::FormDestroy);
    reader.Handler("Button2Click", this, &TForm1::Button2Click);
    reader.Handler("Button4Click", this, &TForm1::Button4Click);
    reader.Handler("Button5Click", this, &TForm1::Button5Click);
    reader.Handler("Button6Click", this, &TForm1::Button6Click);
    reader.Read(*this, ReadResource("Unit1.dfm"));

    DragFrame = new TPanel(this);
    DragFrame->SetParent(Form1);
    DragFrame->SetBevelInner(bvLowered);
    DragFrame->SetBevelOuter(bvLowered);
    DragFrame->Hide();
    OldLeft = DragFrame->Left();
    OldTop = DragFrame->Top();

    TIniFile Ini(LayoutFileName());
    Image1->SetLeft(Ini.ReadInteger("PC", "Left", 0));
    Image1->SetTop(Ini.ReadInteger("PC", "Top", 0));
    Image1->SetWidth(Ini.ReadInteger("PC", "Width", 0));
    Image1->SetHeight(Ini.ReadInteger("PC", "Height", 0));
}

void TForm1::AttachDragHandlers(TControl *Marker)
{
    Marker->OnMouseUp = EventHandler(this, &TForm1::Image1MouseUp);
    Marker->OnMouseDown = EventHandler(this, &TForm1::Image1MouseDown);
    Marker->OnMouseMove = EventHandler(this, &TForm1::Image1MouseMove);
}

// Add: asks for a computer's name and position and puts its marker there,
// with a label under it. A failed Add takes away what is half-built: a
// picture control that draws nothing would cover the markers beneath it and
// keep its name taken, and a label without a name shows nothing. A marker
// with its picture and handlers is complete, and stays even when its label
// cannot be named.
void TForm1::Button1Click(TObject *)
{
    const String ComputerName = InputBox("新增", "輸入電腦名稱    ", "");

    // Each is held here until it is complete; the window keeps it from then on.
    std::unique_ptr<TImage> Marker(new TImage(Form1));
    Marker->SetParent(Form1);
    Marker->SetName(ComputerName);
    Marker->AccessibleName = MarkerAccessibleName(Marker->Name());
    Marker->SetLeft(StrToInt(InputBox("X", "輸入電腦image X座標    ", "1")));
    Marker->SetTop(StrToInt(InputBox("Y", "輸入電腦image Y座標    ", "1")));
    const String BitmapFile = ExtractFilePath(Application->ExeName()) + "AddPc.bmp";
    Marker->LoadPicture(BitmapFile);
    Marker->SetWidth(32);
    Marker->SetHeight(32);
    Marker->SetStretch(true);
    AttachDragHandlers(Marker.get());
    TImage *const Placed = Marker.release();

    std::unique_ptr<TLabel> MarkerLabel(new TLabel(Form1));
    MarkerLabel->SetParent(Form1);
    MarkerLabel->SetName(ComputerName + "Label");
    MarkerLabel->SetLeft(Placed->Left());
    MarkerLabel->SetTop(WrapAdd(Placed->Top(), Placed->Height()));
    MarkerLabel->SetCaption(ComputerName);
    MarkerLabel.release();
}

void TForm1::Image1MouseDown(TObject *Sender, TMouseButton, TShiftState, int X, int Y)
{
    auto *Marker = static_cast<TControl *>(Sender);
    DragFrame->Show();
    StartX = X;
    StartY = Y;
    DragFrame->SetLeft(WrapSub(Marker->Left(), 2));
    DragFrame->SetTop(WrapSub(Marker->Top(), 2));
    DragFrame->SetHeight(WrapAdd(Marker->Height(), 15));
    DragFrame->SetWidth(WrapAdd(Marker->Width(), 4));
    SetCapture(DragFrame->Handle());
    Marker->SetParent(DragFrame);
    Marker->SetLeft(2);
    Marker->SetTop(2);
    Dragging = true;
}

void TForm1::Image1MouseMove(TObject *, TShiftState Shift, int X, int Y)
{
    if (!Shift.Contains(ssLeft))
        return;
    DragFrame->SetLeft(WrapSub(WrapAdd(DragFrame->Left(), X), StartX));
    DragFrame->SetTop(WrapSub(WrapAdd(DragFrame->Top(), Y), StartY));
}

void TForm1::Image1MouseUp(TObject *Sender, TMouseButton, TShiftState, int, int)
{
    if (!Dragging)
        return;
    Dragging = false;
    ReleaseCapture();
    DragFrame->Hide();
    auto *Marker = static_cast<TControl *>(Sender);
    Marker->SetLeft(DragFrame->Left());
    Marker->SetTop(DragFrame->Top());
    Marker->SetParent(this);
}

void TForm1::FormDestroy(TObject *)
{
    if (DragFrame) {
        delete DragFrame;
        DragFrame = nullptr;
    }
}

// Delete: does nothing.
void TForm1::Button2Click(TObject *)
{
}

// Save: the drag frame's rectangle, the offsets from where it started, and
// where it started.
void TForm1::Button4Click(TObject *)
{
    TIniFile Ini(LayoutFileName());
    Ini.WriteInteger("PC", "Left", DragFrame->Left());
    Ini.WriteInteger("PC", "Top", DragFrame->Top());
    Ini.WriteInteger("PC", "Width", DragFrame->Width());
    Ini.WriteInteger("PC", "Height", DragFrame->Height());
    Ini.WriteInteger("PC", "OffsetX", WrapSub(OldLeft, DragFrame->Left()));
    Ini.WriteInteger("PC", "OffsetY", WrapSub(OldTop, DragFrame->Top()));
    Ini.WriteInteger("PC", "OldLeft", OldLeft);
    Ini.WriteInteger("PC", "OldTop", OldTop);
}

// Load: one more marker, unnamed and without label, where the layout file
// says. A marker whose picture cannot be loaded is taken away again.
void TForm1::Button5Click(TObject *)
{
    TIniFile Ini(LayoutFileName());
    std::unique_ptr<TImage> Marker(new TImage(this));
    Marker->SetParent(this);
    const String Folder = ExtractFilePath(Application->ExeName());
    Marker->SetWidth(32);
    Marker->SetHeight(32);
    Marker->SetLeft(Ini.ReadInteger("PC", "Left", 0));
    Marker->SetTop(Ini.ReadInteger("PC", "Top", 0));
    Marker->LoadPicture(Folder + "AddPc.bmp");
    Marker->SetStretch(true);
    Marker->AccessibleName = MarkerAccessibleName(Marker->Name());
    AttachDragHandlers(Marker.get());
    Marker.release();
}

// Close: ends the program.
void TForm1::Button6Click(TObject *)
{
    Close();
}
