// What assistive technology sees of the window: the buttons as Qt's own
// widgets, and every drawn marker and label with its name and place.

#include "main_window_fixture.h"

#include "controls/controls_p.h"

#include <QAccessible>
#include <QWidget>

namespace {

struct Seen {
    QAccessible::Role role;
    std::string name;
    std::string description;
};

// Collects the direct accessible children of a widget and checks on the way that the tree agrees
// in both directions: a child's index leads back to it, and its parent is the surface. A surface
// without an interface gives an empty list.
std::vector<Seen> Children(QWidget *surface)
{
    std::vector<Seen> seen;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(surface);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), iface);
        seen.push_back({child->role(), child->text(QAccessible::Name).toStdString(),
                        child->text(QAccessible::Description).toStdString()});
    }
    return seen;
}

// An empty description matches any, so callers name a place only where it matters.
bool Has(const std::vector<Seen> &seen, QAccessible::Role role, const std::string &name,
         const std::string &description = {})
{
    for (const Seen &s : seen)
        if (s.role == role && s.name == name && (description.empty() || s.description == description))
            return true;
    return false;
}

} // namespace

TEST_F(MainWindowTest, ButtonsMarkersAndLabelsAreExposedWithTheirNamesAndPlaces)
{
    StartMainWindow();
    AddAt("PC1", 100, 60);
    Load();
    const std::vector<Seen> seen = Children(NativeOf(Form()).clientWidget());
    for (const char *caption : {"Add", "Delete", "Reset", "Save", "Load", "Close"})
        EXPECT_TRUE(Has(seen, QAccessible::Button, caption)) << caption;
    EXPECT_TRUE(Has(seen, QAccessible::Graphic, "Computer PC1", "at 100, 60"));
    // The label starts at the marker's bottom edge: 60 + 32 = 92.
    EXPECT_TRUE(Has(seen, QAccessible::StaticText, "PC1", "at 100, 92"));
    EXPECT_TRUE(Has(seen, QAccessible::Graphic, "Computer", "at 0, 0")) << "the loaded, unnamed marker";
    EXPECT_FALSE(Has(seen, QAccessible::Graphic, "Computer Image1")) << "the hidden room picture is not shown";
    EXPECT_FALSE(Has(seen, QAccessible::Graphic, "Image1")) << "the hidden room picture is not shown";

    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(NativeOf(Form()).clientWidget());
    // childAt takes screen coordinates, hence the client origin is added. The point is 10 pixels
    // right of and below the corner of the marker at 100, 60.
    QAccessibleInterface *hit = surface->childAt(int(Form().ClientOrigin().X) + 110, int(Form().ClientOrigin().Y) + 70);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(QAccessible::Name).toStdString(), "Computer PC1");
    EXPECT_EQ(hit->rect().size(), QSize(32, 32));
}

TEST_F(MainWindowTest, DraggedMarkerIsExposedInsideTheFrameAndBackOnTheWindowAfter)
{
    StartMainWindow();
    AddAt("PC1", 100, 60);
    // The press moves the marker from the window into the frame, so its description now gives its
    // place within the frame, and the window must no longer list it.
    Press({110, 70});
    EXPECT_TRUE(Has(Children(NativeOf(Frame()).widget()), QAccessible::Graphic, "Computer PC1", "at 2, 2"));
    EXPECT_FALSE(Has(Children(NativeOf(Form()).clientWidget()), QAccessible::Graphic, "Computer PC1"));
    MoveTo({130, 90});
    Release({130, 90});
    // The pointer travels 20 each way, yet the marker lands at 118, 78, not at 120, 80: 100 + 20 -
    // 2 and 60 + 20 - 2. The 2 equals the marker's offset inside the frame.
    EXPECT_TRUE(Has(Children(NativeOf(Form()).clientWidget()), QAccessible::Graphic, "Computer PC1", "at 118, 78"));
}
