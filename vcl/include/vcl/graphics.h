#pragma once
// Colours, fonts, pictures and what controls paint on.

#include "vcl/sysutils.h"

#include <cstdint>
#include <memory>

// An RGB value 0x00BBGGRR, or a system colour: the high bit set and the
// platform's index of the colour in the low byte, painted with the colour of
// the current palette that stands for it. Other values paint as the platform
// paints them: a system colour it has no colour for is black, and of any
// other value the low three bytes are the RGB value.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = 0x80000005;
inline constexpr TColor clWindowText = 0x80000008;
inline constexpr TColor clBtnFace = 0x8000000F;
inline constexpr TColor clBtnShadow = 0x80000010;
inline constexpr TColor clBtnText = 0x80000012;
inline constexpr TColor clBtnHighlight = 0x80000014;

// An RGB value or a system colour, as a window description must give one.
constexpr bool IsColorValue(TColor color) noexcept
{
    return color <= 0xFFFFFF || (color & 0xFFFFFF00u) == 0x80000000u;
}

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TFont {
public:
    String Name = "MS Sans Serif";
    // Negative: the character height in pixels; positive: the cell height.
    int Height = -11;
    TColor Color = clWindowText;
    unsigned Style = 0;

    friend bool operator==(const TFont &, const TFont &) = default;
};

// What a control paints on (painting/canvas_p.h).
class TCanvas;

// A rectangle on a canvas; its right and bottom edges lie outside it.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Image data shown by picture controls. A picture keeps what it was loaded
// from and decodes it when it is first drawn.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture &) = delete;
    TPicture &operator=(const TPicture &) = delete;

    // Picks the reader by the extension of `fileName`, without regard to
    // case. On any error the picture stays as it was.
    void LoadFromFile(const String &fileName);
    // Keeps encoded image data (any format Qt reads) to decode on first use.
    void LoadFromData(const std::string &data);

    bool Empty() const noexcept;
    int Width() const;
    int Height() const;

private:
    friend struct PictureAccess;
    struct Data;
    std::unique_ptr<Data> d_;
};

// Where a drawn control lies on its parent's client area, and whether it
// shows there.
struct ChildGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool shown = false;
};

// A drawn child as the toolkit's repaint manager sees it: where it lies and
// how it paints, never what it is. Every drawn control is one, privately:
// programs have no use for it.
class PaintedChild {
public:
    virtual ChildGeometry Geometry() const = 0;
    // Painting would leave every pixel as it was (a picture control without
    // a picture): nothing to redraw where such a child comes or goes.
    virtual bool PaintsNothing() const = 0;
    // Painting covers every pixel of the child's rectangle.
    virtual bool Opaque() const = 0;
    // Draws the child, the canvas's origin at its top-left corner.
    virtual void Paint(TCanvas &Canvas) = 0;

protected:
    ~PaintedChild() = default;
};
