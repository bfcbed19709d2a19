/*
 * Connects the controls to Qt's accessibility layer. Qt hands an object to the factory, which
 * picks an interface by what the object is: a speed button's widget, the QObject that represents a
 * graphic control, or a drawing surface. The interfaces ask their controls again at every query,
 * so answers follow the controls without any update step. Name changes travel the other way, from
 * a control through an event to Qt, and are compared with the last name remembered in the
 * control's object. The factory has to be installed before Qt looks up an interface, which making
 * a control's object ensures.
 */
#include "platform/Accessible.h"

#include <string>
#include <utility>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QWidget>
#include <QWindow>

#include "platform/GraphicControl.h"
#include "platform/SpeedButton.h"
#include "platform/SurfaceWidget.h"
#include "platform/WinControl.h"

namespace {

// Latin-1 gives one character for every byte, so any string converts, and passing the size keeps
// embedded null characters.
QString Text(const std::string& S)
{
    return QString::fromLatin1(S.data(), static_cast<qsizetype>(S.size()));
}

// What Qt knows a graphic control by; it goes with the control.
class TControlObject : public QObject
{
public:
    // The name at creation is the baseline, so a later change notice that finds the same name
    // reports nothing.
    explicit TControlObject(TGraphicControl* Control)
        : FControl(Control), FNameRead(Control->AccessibleName())
    {}
    TGraphicControl* Control() const { return FControl; }

    // Whether the name differs from the one assistive technology was given last; it is
    // the one given from now on.
    bool NameChanged()
    {
        std::string name = FControl->AccessibleName();
        if (name == FNameRead)
            return false;
        FNameRead = std::move(name);
        return true;
    }

private:
    TGraphicControl* FControl;
    std::string FNameRead;
};

// Null while the control has no parent, so callers that use the widget have to test it first.
QWidget* ParentWidget(const TGraphicControl* Control)
{
    return Control->Parent() ? Control->Parent()->Widget() : nullptr;
}

// A graphic control: no widget of its own, a rectangle of its parent's.
class TGraphicAccessible : public QAccessibleInterface
{
public:
    explicit TGraphicAccessible(TControlObject* Object) : FObject(Object) {}

    // Without a parent the control has no widget to be placed on, so its interface counts as
    // invalid until it has one.
    bool isValid() const override { return FObject && FObject->Control()->Parent(); }
    QObject* object() const override { return FObject; }
    QWindow* window() const override
    {
        QWidget* w = ParentWidget(Control());
        // The native handle belongs to the top-level window around the parent, and is null until
        // that window has been created natively.
        return w ? w->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(ParentWidget(Control()));
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text T) const override
    {
        switch (T) {
        case QAccessible::Name:
            return Text(Control()->AccessibleName());
        case QAccessible::Description:
            return Text(Control()->AccessibleDescription());
        case QAccessible::Help:
            // The hint serves as help only while the control shows its hint; otherwise the help
            // text is empty.
            return Control()->HintShown() ? Text(Control()->Hint()) : QString();
        default:
            return QString();
        }
    }
    // Names and descriptions come from the control alone, so writes from a client are ignored.
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QWidget* w = ParentWidget(Control());
        if (!w)
            return QRect();
        const QRect r = Control()->BoundsRect();
        // The bounds are relative to the parent, so only the corner is mapped and the size is
        // kept. A control at (10, 20) in a parent whose origin is at (300, 200) on the screen
        // reports (310, 220).
        return QRect(w->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        switch (Control()->AccessibleRole()) {
        case TAccessibleRole::StaticText:
            return QAccessible::StaticText;
        case TAccessibleRole::Canvas:
            return QAccessible::Canvas;
        case TAccessibleRole::Graphic:
            break;
        }
        return QAccessible::Graphic;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !Control()->Visible();
        s.disabled = !Control()->Enabled();
        return s;
    }

private:
    TGraphicControl* Control() const { return FObject->Control(); }

    TControlObject* FObject;
};

// A windowed control that draws itself: its child widgets, then its graphic children.
class TSurfaceAccessible : public QAccessibleWidget
{
public:
    explicit TSurfaceAccessible(TSurfaceWidget* Widget)
        : QAccessibleWidget(Widget, Widget->isWindow() ? QAccessible::Window : QAccessible::Pane)
    {}

    int childCount() const override
    {
        // This count, child and indexOfChild must agree on one numbering: widgets first, graphic
        // controls after them. With 2 widgets and 3 graphic controls the count is 5, and index 3
        // is the second graphic control.
        return QAccessibleWidget::childCount() + static_cast<int>(Graphics().size());
    }
    QAccessibleInterface* child(int Index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (Index < widgets)
            return QAccessibleWidget::child(Index);
        const std::vector<TGraphicControl*> graphics = Graphics();
        // Index is at least the widget count here, so the difference cannot be negative; an index
        // past the end yields null below.
        const auto at = static_cast<size_t>(Index - widgets);
        return at < graphics.size()
                   ? QAccessible::queryAccessibleInterface(graphics[at]->AccessibleObject())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // A null Child or one that is no graphic control falls through to the base class, which
        // knows the widgets.
        if (const auto* object = dynamic_cast<TControlObject*>(Child ? Child->object() : nullptr)) {
            const std::vector<TGraphicControl*> graphics = Graphics();
            for (size_t i = 0; i < graphics.size(); ++i) {
                if (graphics[i] == object->Control())
                    return QAccessibleWidget::childCount() + static_cast<int>(i);
            }
            // A graphic control from another surface is no child of this one.
            return -1;
        }
        return QAccessibleWidget::indexOfChild(Child);
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // Child widgets lie over the graphic controls painted on this one's surface.
        for (int i = QAccessibleWidget::childCount() - 1; i >= 0; --i) {
            // Going backwards tries the topmost sibling first, since Qt keeps child widgets in
            // stacking order. X and Y are screen coordinates, as is the rectangle they are tested
            // against.
            QAccessibleInterface* w = QAccessibleWidget::child(i);
            if (w && w->isValid() && !w->state().invisible && w->rect().contains(X, Y))
                return w;
        }
        TWinControl* control = Control();
        if (!control)
            return nullptr;
        // ControlAtPos takes a position on this surface, so the screen point is mapped back first.
        TGraphicControl* g = control->ControlAtPos(widget()->mapFromGlobal(QPoint(X, Y)));
        return g ? QAccessible::queryAccessibleInterface(g->AccessibleObject()) : nullptr;
    }

private:
    TWinControl* Control() const { return static_cast<TSurfaceWidget*>(widget())->Control(); }
    // Built anew at each call in the order of Controls(), so indices shift when controls are added
    // or removed.
    std::vector<TGraphicControl*> Graphics() const
    {
        std::vector<TGraphicControl*> out;
        if (TWinControl* control = Control()) {
            for (TControl* c : control->Controls()) {
                if (TGraphicControl* g = c->AsGraphic())
                    out.push_back(g);
            }
        }
        return out;
    }
};

// A speed button: a check box while it stays down when clicked, else a push button. Its
// one action (toggle or press) is a click, as the mouse makes it; its shortcut keys are
// the action's key bindings.
class TSpeedButtonAccessible : public QAccessibleWidget
{
public:
    TSpeedButtonAccessible(QWidget* Widget, TSpeedButton* Button)
        : QAccessibleWidget(Widget), FButton(Button)
    {}

    QAccessible::Role role() const override
    {
        return Checkable() ? QAccessible::CheckBox : QAccessible::PushButton;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = Checkable();
        s.checked = FButton->Down();
        return s;
    }
    QString text(QAccessible::Text T) const override
    {
        if (T == QAccessible::Accelerator) {
            const QStringList keys = KeyBindings();
            return keys.isEmpty() ? QString() : keys.front();
        }
        return QAccessibleWidget::text(T);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (FButton->Enabled() && FButton->Visible())
            names << ClickAction();
        return names + QAccessibleWidget::actionNames();
    }
    // Enabled and Visible are tested again because a client may act on a list of actions it read
    // earlier. The click is matched by its current name: with GroupIndex 0 that is the press
    // action, and a toggle request goes to the base class.
    void doAction(const QString& Action) override
    {
        if (Action != ClickAction())
            QAccessibleWidget::doAction(Action);
        else if (FButton->Enabled() && FButton->Visible())
            FButton->Click();
    }
    QStringList keyBindingsForAction(const QString& Action) const override
    {
        return Action == ClickAction() ? KeyBindings() : QStringList();
    }

private:
    bool Checkable() const { return FButton->GroupIndex() != 0; }
    QString ClickAction() const { return Checkable() ? toggleAction() : pressAction(); }
    QStringList KeyBindings() const
    {
        QStringList keys;
        // Shortcuts are parsed from their portable spelling and shown in the platform's own, so
        // "Ctrl+S" appears with the Command symbol on macOS.
        for (const std::string& k : FButton->ShortCuts())
            keys << QKeySequence::fromString(Text(k), QKeySequence::PortableText)
                        .toString(QKeySequence::NativeText);
        return keys;
    }

    TSpeedButton* FButton;
};

Accessibility::TEventTrace& EventTrace()
{
    // Created at first use, so it does not depend on the order of static initialisation; it starts
    // empty.
    static Accessibility::TEventTrace trace;
    return trace;
}

// The trace runs before Qt gets the event. Qt is done with the event on return, so callers can
// keep it on the stack.
void Send(QAccessibleEvent& Event)
{
    if (const Accessibility::TEventTrace& trace = EventTrace())
        trace(Event.object(), Event.type());
    QAccessible::updateAccessibility(&Event);
}

QAccessibleInterface* Factory(const QString&, QObject* Object)
{
    // The button test comes first, so a button's widget gets the button interface whatever later
    // test it might also pass. Qt owns the returned interface, and null lets it try other
    // factories.
    if (TSpeedButton* button = TSpeedButton::OfWidget(Object))
        return new TSpeedButtonAccessible(static_cast<QWidget*>(Object), button);
    if (auto* object = dynamic_cast<TControlObject*>(Object))
        return new TGraphicAccessible(object);
    if (auto* surface = dynamic_cast<TSurfaceWidget*>(Object))
        return new TSurfaceAccessible(surface);
    return nullptr;
}

} // namespace

namespace Accessibility {

void Install()
{
    // The initialiser of a local static runs once, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

std::unique_ptr<QObject> MakeObject(TGraphicControl* Control)
{
    Install();
    return std::make_unique<TControlObject>(Control);
}

void NameChanged(TGraphicControl* Control)
{
    // The cast relies on the control's object having been made by MakeObject.
    auto* object = static_cast<TControlObject*>(Control->AccessibleObjectIfMade());
    // Only for an object assistive technology has asked for, so sending the event makes no
    // interface; Qt drops it when no one listens.
    if (!object || !object->NameChanged())
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    Send(event);
}

void SetEventTrace(TEventTrace Trace)
{
    // An empty function ends tracing, as Send tests it before calling.
    EventTrace() = std::move(Trace);
}

} // namespace Accessibility
