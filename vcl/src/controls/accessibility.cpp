/*
 * Gives Qt's accessibility tree an entry for controls that are only painted and have no widget of
 * their own. The factory wraps a surface widget in a SurfaceAccessible, which lists the visible
 * drawn controls before the real child widgets. Interfaces for drawn controls are made on demand
 * and remembered by control in one shared table. They hold a plain pointer to the control, so
 * ForgetAccessibleControl must run before the control dies or moves to another parent.
 */
#include "controls/accessibility_p.h"

#include "controls/controls_p.h"
#include "controls/surface_widget_p.h"
#include "platform/native_rect_p.h"
#include "vcl/labels.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <unordered_map>

namespace {

// One accessible object per drawn control, made when first asked for and
// dropped when the control leaves its parent.
std::unordered_map<const TControl *, QAccessible::Id> &Registered()
{
    static std::unordered_map<const TControl *, QAccessible::Id> registered;
    return registered;
}

// None once the surface's control is being destroyed.
std::vector<TControl *> DrawnChildren(const TWinControl *parent)
{
    // The order is that of the parent's Controls, and a position in this list is the accessible
    // child index. Hidden controls are left out, so showing or hiding one shifts the indexes after
    // it.
    std::vector<TControl *> drawn;
    for (int i = 0; parent && i < parent->ControlCount(); ++i)
        if (TControl *c = parent->Controls(i); !c->IsWindowed() && c->Visible())
            drawn.push_back(c);
    return drawn;
}

class DrawnControlAccessible : public QAccessibleInterface {
public:
    explicit DrawnControlAccessible(TControl *control) : control_(control) {}

    TControl *control() const { return control_; }

    // The control itself can be read here, because the interface is deleted when the control
    // leaves its parent.
    bool isValid() const override { return control_->Parent() != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        TWinControl *parent = control_->Parent();
        // Asks for the interface of the parent's client widget, the one that lists this control as
        // a child.
        return parent ? QAccessible::queryAccessibleInterface(NativeOf(*parent).clientWidget()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return QString::fromStdString(accessibleName());
        case QAccessible::Description:
            return QStringLiteral("at %1, %2").arg(control_->Left()).arg(control_->Top());
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const TPoint origin = control_->ScreenOrigin();
        return NativeRect(origin.X, origin.Y, control_->Width(), control_->Height());
    }
    QAccessible::Role role() const override
    {
        return dynamic_cast<TLabel *>(control_) ? QAccessible::StaticText : QAccessible::Graphic;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !control_->Visible();
        return s;
    }

private:
    String accessibleName() const
    {
        // A graphic control's own AccessibleName wins. Without one, a label is known by its
        // caption and other controls by their component name.
        if (auto *drawn = dynamic_cast<const TGraphicControl *>(control_); drawn && !drawn->AccessibleName.empty())
            return drawn->AccessibleName;
        return dynamic_cast<const TLabel *>(control_) ? control_->Caption() : control_->Name();
    }

    TControl *control_;
};

QAccessibleInterface *AccessibleFor(TControl *control)
{
    auto &registered = Registered();
    if (auto it = registered.find(control); it != registered.end())
        return QAccessible::accessibleInterface(it->second);
    auto *iface = new DrawnControlAccessible(control);
    // Registering hands the interface to Qt, which owns it from here on; the table keeps only the
    // id.
    registered.emplace(control, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

// A surface: its drawn controls, bottom to top, then its child widgets.
class SurfaceAccessible : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(SurfaceWidget *surface)
        : QAccessibleWidget(surface, QAccessible::Client), surface_(surface)
    {
    }

    int childCount() const override
    {
        return int(DrawnChildren(surface_->control()).size()) + QAccessibleWidget::childCount();
    }
    QAccessibleInterface *child(int index) const override
    {
        const std::vector<TControl *> drawn = DrawnChildren(surface_->control());
        if (index >= 0 && index < int(drawn.size()))
            return AccessibleFor(drawn[std::size_t(index)]);
        // The widgets' indexes start after the drawn controls: with three drawn controls, index 4
        // is widget child 1.
        return QAccessibleWidget::child(index - int(drawn.size()));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::vector<TControl *> drawn = DrawnChildren(surface_->control());
        // The reverse of child(). A drawn control that is hidden now is not in the list and gives
        // -1.
        if (auto *d = dynamic_cast<const DrawnControlAccessible *>(child)) {
            for (std::size_t i = 0; i < drawn.size(); ++i)
                if (drawn[i] == d->control())
                    return int(i);
            return -1;
        }
        const int index = QAccessibleWidget::indexOfChild(child);
        // A miss is passed on unshifted; with three drawn controls, -1 would otherwise become 2
        // and name a drawn control.
        return index < 0 ? index : index + int(drawn.size());
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Widgets are asked first, since they lie over what is painted on the surface.
        if (QAccessibleInterface *widget = QAccessibleWidget::childAt(x, y))
            return widget;
        TWinControl *control = surface_->control();
        if (!control)
            return nullptr;
        const TPoint origin = control->ClientOrigin();
        // Qt asks in screen coordinates and ControlAtPos takes client ones: with the client origin
        // at (100, 50), the point (130, 70) becomes (30, 20).
        if (TControl *drawn = control->ControlAtPos(x - origin.X, y - origin.Y))
            return AccessibleFor(drawn);
        return nullptr;
    }

private:
    SurfaceWidget *surface_;
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (auto *surface = dynamic_cast<SurfaceWidget *>(object))
        return new SurfaceAccessible(surface);
    // Null tells Qt that this factory does not handle the object, so that it looks further.
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}

void ForgetAccessibleControl(TControl *control)
{
    auto &registered = Registered();
    if (auto it = registered.find(control); it != registered.end()) {
        const QAccessible::Id id = it->second;
        // The entry goes along with the interface; a new control at the same address would
        // otherwise find the id of a deleted one.
        registered.erase(it);
        QAccessible::deleteAccessibleInterface(id);
    }
}
