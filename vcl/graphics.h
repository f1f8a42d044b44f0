#pragma once
// Colours, fonts and pictures.

#include "vcl/sysutils.h"

#include <cstdint>
#include <memory>

class QColor;
class QFont;
class QImage;
class QPainter;
class QRect;

// An RGB value 0x00BBGGRR, or a system colour: the high bit set and the
// palette role in the low byte, resolved against the current palette.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0x80000001;
inline constexpr TColor clBtnShadow = 0x80000002;
inline constexpr TColor clBtnHighlight = 0x80000003;
inline constexpr TColor clWindow = 0x80000004;
inline constexpr TColor clWindowText = 0x80000005;
inline constexpr TColor clBtnText = 0x80000006;

QColor ColorToQColor(TColor color);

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

QFont FontToQFont(const TFont &font);

// Saves a painter's state and restores it at the end of the scope, however
// the scope is left: a control whose painting fails leaves the painter as
// it found it.
class SavedPainterState {
public:
    explicit SavedPainterState(QPainter &painter);
    ~SavedPainterState();
    SavedPainterState(const SavedPainterState &) = delete;
    SavedPainterState &operator=(const SavedPainterState &) = delete;

private:
    QPainter &painter_;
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

    // The decoded image; a null image for an empty picture.
    const QImage &Image() const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};
