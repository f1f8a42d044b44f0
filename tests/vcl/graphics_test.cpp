// Colours as they are painted: RGB values as given, the system colours by
// the current palette, and values that are neither painted as the platform
// paints them (black) instead of ending the program.
#include "controls/controls_p.h"
#include "controls/native_widget_p.h"
#include "painting/colors_p.h"
#include "vcl/labels.h"
#include "vcl/panels.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

QColor Role(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(role);
}

struct ColourCase {
    const char *name;
    TColor color;
    std::function<QColor()> painted;
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

const ColourCase kColours[] = {
    {"Rgb", 0x00336699, [] { return QColor(0x99, 0x66, 0x33); }},
    {"RgbWithItsHighByteSet", 0x12336699, [] { return QColor(0x99, 0x66, 0x33); }},
    {"ButtonFace", clBtnFace, [] { return Role(QPalette::Button); }},
    {"ButtonShadow", clBtnShadow, [] { return Role(QPalette::Dark); }},
    {"ButtonHighlight", clBtnHighlight, [] { return Role(QPalette::Light); }},
    {"Window", clWindow, [] { return Role(QPalette::Base); }},
    {"WindowText", clWindowText, [] { return Role(QPalette::WindowText); }},
    {"ButtonText", clBtnText, [] { return Role(QPalette::ButtonText); }},
    // System colours that no control of the program uses: every index the
    // platform has takes a colour of the palette.
    {"Highlight", 0x8000000D, [] { return Role(QPalette::Highlight); }},
    {"InfoBackground", 0x80000018, [] { return Role(QPalette::ToolTipBase); }},
    // Indexes the platform has no colour for paint black, as there.
    {"UnusedIndex", 0x80000019, [] { return QColor(Qt::black); }},
    {"PastTheLastIndex", 0x8000001F, [] { return QColor(Qt::black); }},
    {"HighestIndex", 0x800000FF, [] { return QColor(Qt::black); }},
    {"AllBitsSet", 0xFFFFFFFF, [] { return QColor(Qt::black); }},
};

class Colour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colour, PaintsAsThePlatformPaintsIt)
{
    EXPECT_EQ(ColorToQColor(GetParam().color), GetParam().painted());
}

INSTANTIATE_TEST_SUITE_P(Values, Colour, ::testing::ValuesIn(kColours),
                         [](const ::testing::TestParamInfo<ColourCase> &info) { return info.param.name; });

TEST(Colour, SetFromCodeWithoutAPaletteEntryPaintsBlack)
{
    TPanel panel(nullptr);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(0xFFFFFFFF);
    auto *label = new TLabel(&panel);
    label->SetParent(&panel);
    label->SetTransparent(true);
    label->SetCaption("WWWW");
    TFont font = label->Font();
    font.Color = 0x80000077;
    font.Height = -30;
    label->SetFont(font);
    const QImage shot = NativeOf(panel).widget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(panel.Width() - 1, panel.Height() - 1), QColor(Qt::black));
}

} // namespace
