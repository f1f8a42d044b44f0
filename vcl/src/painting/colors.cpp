#include "painting/colors_p.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace {

// The colour of the palette that stands for one of the platform's system
// colours; `known` is false where the platform has none.
struct SystemColor {
    bool known;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr SystemColor Active(QPalette::ColorRole role)
{
    return {true, QPalette::Active, role};
}

constexpr SystemColor Inactive(QPalette::ColorRole role)
{
    return {true, QPalette::Inactive, role};
}

// By the platform's index.
constexpr SystemColor kSystemColors[] = {
    Active(QPalette::Button),            // scroll bar
    Active(QPalette::Window),            // desktop
    Active(QPalette::Highlight),         // active caption
    Inactive(QPalette::Highlight),       // inactive caption
    Active(QPalette::Window),            // menu
    Active(QPalette::Base),              // window
    Active(QPalette::Shadow),            // window frame
    Active(QPalette::WindowText),        // menu text
    Active(QPalette::WindowText),        // window text
    Active(QPalette::HighlightedText),   // caption text
    Active(QPalette::Button),            // active border
    Active(QPalette::Button),            // inactive border
    Active(QPalette::Mid),               // application workspace
    Active(QPalette::Highlight),         // highlight
    Active(QPalette::HighlightedText),   // highlighted text
    Active(QPalette::Button),            // button face
    Active(QPalette::Dark),              // button shadow
    {true, QPalette::Disabled, QPalette::Text}, // grey text
    Active(QPalette::ButtonText),        // button text
    Inactive(QPalette::HighlightedText), // inactive caption text
    Active(QPalette::Light),             // button highlight
    Active(QPalette::Shadow),            // 3-D dark shadow
    Active(QPalette::Midlight),          // 3-D light
    Active(QPalette::ToolTipText),       // tooltip text
    Active(QPalette::ToolTipBase),       // tooltip background
    {false, QPalette::Active, QPalette::NoRole}, // (none)
    Active(QPalette::Link),              // hot-tracked item
    Active(QPalette::Highlight),         // active caption gradient
    Inactive(QPalette::Highlight),       // inactive caption gradient
    Active(QPalette::Highlight),         // highlighted menu item
    Active(QPalette::Window),            // menu bar
};

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color & 0x80000000u) {
        const std::size_t index = color & 0xFF;
        if (index >= std::size(kSystemColors) || !kSystemColors[index].known)
            return QColor(Qt::black);
        const SystemColor &system = kSystemColors[index];
        return QGuiApplication::palette().color(system.group, system.role);
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
