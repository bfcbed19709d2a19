#include "platform/Accessible.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/GraphicControl.h"
#include "platform/SpeedButton.h"
#include "platform/SurfaceWidget.h"
#include "platform/WinControl.h"

namespace {

QString Text(const std::string& S)
{
    return QString::fromLatin1(S.data(), static_cast<qsizetype>(S.size()));
}

QWidget* ParentWidget(const TGraphicControl* Control)
{
    return Control->Parent() ? Control->Parent()->Widget() : nullptr;
}

// The control's rectangle R (control coordinates) on the screen.
QRect OnScreen(const TGraphicControl* Control, const QRect& R)
{
    QWidget* w = ParentWidget(Control);
    if (!w)
        return QRect();
    return QRect(w->mapToGlobal(R.topLeft() + Control->BoundsRect().topLeft()), R.size());
}

Accessibility::TEventTrace& EventTrace()
{
    static Accessibility::TEventTrace trace;
    return trace;
}

bool& Sending()
{
    static bool sending = false;
    return sending;
}

void Send(QAccessibleEvent& Event)
{
    if (const Accessibility::TEventTrace& trace = EventTrace())
        trace(Event.object(), Event.type());
    Sending() = true;
    QAccessible::updateAccessibility(&Event);
    Sending() = false;
}

// Every event on its way to the platform, Qt's own too. Qt announces the widget that takes
// the keyboard focus; a surface takes it only for its graphic child, which is announced in
// its stead: one object, one announcement.
void PassOn(QAccessibleEvent* Event)
{
    if (Event->type() == QAccessible::Focus) {
        const auto* surface = dynamic_cast<TSurfaceWidget*>(Event->object());
        if (surface && surface->Control()->FocusChild())
            return;
    }
    if (!Sending()) {
        if (const Accessibility::TEventTrace& trace = EventTrace())
            trace(Event->object(), Event->type());
    }
    // To the platform: Qt passes an event on there when no handler is installed.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(Event);
    QAccessible::installUpdateHandler(handler);
}

class TControlObject;

// Every object made for a graphic control, while it lives.
std::vector<TControlObject*>& LiveObjects()
{
    static std::vector<TControlObject*> objects;
    return objects;
}

// A part of a graphic control (a point of a drawing): no object of its own.
class TItemAccessible : public QAccessibleInterface
{
public:
    TItemAccessible(TControlObject* Owner, int Index) : FOwner(Owner), FIndex(Index) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text T) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override { return {}; }

    int Index() const { return FIndex; }

private:
    TControlObject* FOwner;
    int FIndex;
};

// What Qt knows a graphic control by; it goes with the control. It remembers what
// assistive technology was told last (the name, the parts), so that it is told of
// changes only.
class TControlObject : public QObject
{
public:
    explicit TControlObject(TGraphicControl* Control)
        : FControl(Control), FNameRead(Control->AccessibleLiveName()),
          FItemsRead(Control->AccessibleItems())
    {
        LiveObjects().push_back(this);
    }
    ~TControlObject() override
    {
        std::erase(LiveObjects(), this);
        for (const QAccessible::Id id : FItems)
            QAccessible::deleteAccessibleInterface(id);
    }
    TControlObject(const TControlObject&) = delete;
    TControlObject& operator=(const TControlObject&) = delete;

    TGraphicControl* Control() const { return FControl; }
    // The parts as assistive technology was told of them last.
    const std::vector<TAccessibleItem>& Items() const { return FItemsRead; }
    // What the last step did, as announced.
    const std::string& Announced() const { return FAnnounced; }
    void SetAnnounced(std::string Text) { FAnnounced = std::move(Text); }

    // Whether the name differs from the one assistive technology was given last; it is
    // the one given from now on.
    bool NameChanged()
    {
        std::string name = FControl->AccessibleLiveName();
        if (name == FNameRead)
            return false;
        FNameRead = std::move(name);
        return true;
    }

    // The interface of part Index, made when first asked for.
    QAccessibleInterface* Item(int Index)
    {
        if (Index < 0 || Index >= static_cast<int>(FItemsRead.size()))
            return nullptr;
        while (static_cast<int>(FItems.size()) <= Index) {
            const int next = static_cast<int>(FItems.size());
            FItems.push_back(
                QAccessible::registerAccessibleInterface(new TItemAccessible(this, next)));
        }
        return QAccessible::accessibleInterface(FItems[static_cast<size_t>(Index)]);
    }

    // Tells assistive technology what changed of the name and the parts since it was last
    // told.
    void Refresh()
    {
        if (NameChanged()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            Send(event);
        }
        std::vector<TAccessibleItem> items = FControl->AccessibleItems();
        if (items == FItemsRead)
            return;
        const size_t kept = std::min(items.size(), FItemsRead.size());
        for (size_t i = 0; i < kept && i < FItems.size(); ++i) {
            if (items[i].Name != FItemsRead[i].Name)
                SendItem(i, QAccessible::NameChanged);
            if (items[i].Bounds != FItemsRead[i].Bounds)
                SendItem(i, QAccessible::LocationChanged);
        }
        // Parts gone, the last first, then parts come.
        for (size_t i = FItemsRead.size(); i > items.size(); --i) {
            if (i - 1 < FItems.size()) {
                SendItem(i - 1, QAccessible::ObjectDestroyed);
                QAccessible::deleteAccessibleInterface(FItems[i - 1]);
                FItems.pop_back();
            }
        }
        FItemsRead = std::move(items);
        for (size_t i = kept; i < FItemsRead.size(); ++i) {
            QAccessibleEvent event(this, QAccessible::ObjectCreated);
            event.setChild(static_cast<int>(i));
            Send(event);
        }
    }

private:
    void SendItem(size_t Index, QAccessible::Event Type)
    {
        QAccessibleEvent event(QAccessible::accessibleInterface(FItems[Index]), Type);
        Send(event);
    }

    TGraphicControl* FControl;
    std::string FNameRead;
    std::vector<TAccessibleItem> FItemsRead;
    std::vector<QAccessible::Id> FItems; // the parts' interfaces made so far, in order
    std::string FAnnounced;
};

// Tells assistive technology what changed of the names and parts of the graphic controls
// it has asked for (each change once).
void Refresh()
{
    // A copy: telling may make objects.
    const std::vector<TControlObject*> objects = LiveObjects();
    for (TControlObject* o : objects)
        o->Refresh();
}

bool TItemAccessible::isValid() const
{
    return FOwner->Control()->Parent() && FIndex < static_cast<int>(FOwner->Items().size());
}

QWindow* TItemAccessible::window() const
{
    QWidget* w = ParentWidget(FOwner->Control());
    return w ? w->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(FOwner);
}

QString TItemAccessible::text(QAccessible::Text T) const
{
    if (T != QAccessible::Name || !isValid())
        return QString();
    return Text(FOwner->Items()[static_cast<size_t>(FIndex)].Name);
}

QRect TItemAccessible::rect() const
{
    if (!isValid())
        return QRect();
    return OnScreen(FOwner->Control(), FOwner->Items()[static_cast<size_t>(FIndex)].Bounds);
}

// A graphic control: no widget of its own, a rectangle of its parent's; its parts, if it
// has any, are its children, and its actions, if it has any, run what the keys run. A label
// offers its text as it shows it.
class TGraphicAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTextInterface
{
public:
    explicit TGraphicAccessible(TControlObject* Object) : FObject(Object) {}

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ActionInterface && !Control()->AccessibleActions().empty())
            return static_cast<QAccessibleActionInterface*>(this);
        if (Type == QAccessible::TextInterface &&
            Control()->AccessibleRole() == TAccessibleRole::StaticText)
            return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        for (const TAccessibleAction& a : Control()->AccessibleActions())
            names << Text(a.Name);
        return names;
    }
    void doAction(const QString& Action) override
    {
        for (const TAccessibleAction& a : Control()->AccessibleActions()) {
            if (Text(a.Name) == Action && a.Run) {
                a.Run();
                return;
            }
        }
    }
    QStringList keyBindingsForAction(const QString& Action) const override
    {
        for (const TAccessibleAction& a : Control()->AccessibleActions()) {
            if (Text(a.Name) == Action && !a.Keys.empty())
                return {QKeySequence::fromString(Text(a.Keys), QKeySequence::PortableText)
                            .toString(QKeySequence::NativeText)};
        }
        return {};
    }

    bool isValid() const override { return FObject && FObject->Control()->Parent(); }
    QObject* object() const override { return FObject; }
    QWindow* window() const override
    {
        QWidget* w = ParentWidget(Control());
        return w ? w->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(ParentWidget(Control()));
    }
    QAccessibleInterface* child(int Index) const override { return FObject->Item(Index); }
    int childCount() const override { return static_cast<int>(FObject->Items().size()); }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const auto* item = dynamic_cast<const TItemAccessible*>(Child);
        return item && item->parent() == this ? item->Index() : -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* c = child(i);
            if (c && c->rect().contains(X, Y))
                return c;
        }
        return nullptr;
    }

    QString text(QAccessible::Text T) const override
    {
        switch (T) {
        case QAccessible::Name:
            return Text(Control()->AccessibleLiveName());
        case QAccessible::Description:
            return Text(Control()->AccessibleDescription());
        case QAccessible::Help:
            return Control()->HintShown() ? Text(Control()->Hint()) : QString();
        case QAccessible::Value:
            return Text(FObject->Announced());
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The text interface: the caption as shown, read only, without a cursor or selection.
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int Start, int End) const override { return Shown().mid(Start, End - Start); }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* Start, int* End) const override
    {
        *Start = 0;
        *End = characterCount();
        return QString();
    }

    QRect rect() const override { return OnScreen(Control(), Control()->ClientRect()); }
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
        s.focusable = Control()->TabStop();
        s.focused = Control()->Focused();
        return s;
    }

private:
    TGraphicControl* Control() const { return FObject->Control(); }
    QString Shown() const { return Text(Control()->Caption()); }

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
        return QAccessibleWidget::childCount() + static_cast<int>(Graphics().size());
    }
    QAccessibleInterface* child(int Index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (Index < widgets)
            return QAccessibleWidget::child(Index);
        const std::vector<TGraphicControl*> graphics = Graphics();
        const auto at = static_cast<size_t>(Index - widgets);
        return at < graphics.size()
                   ? QAccessible::queryAccessibleInterface(graphics[at]->AccessibleObject())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        if (const auto* object = dynamic_cast<TControlObject*>(Child ? Child->object() : nullptr)) {
            const std::vector<TGraphicControl*> graphics = Graphics();
            for (size_t i = 0; i < graphics.size(); ++i) {
                if (graphics[i] == object->Control())
                    return QAccessibleWidget::childCount() + static_cast<int>(i);
            }
            return -1;
        }
        return QAccessibleWidget::indexOfChild(Child);
    }
    QAccessibleInterface* childAt(int X, int Y) const override
    {
        // Child widgets lie over the graphic controls painted on this one's surface.
        for (int i = QAccessibleWidget::childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* w = QAccessibleWidget::child(i);
            if (w && w->isValid() && !w->state().invisible && w->rect().contains(X, Y))
                return w;
        }
        TWinControl* control = Control();
        if (!control)
            return nullptr;
        TGraphicControl* g = control->ControlAtPos(widget()->mapFromGlobal(QPoint(X, Y)));
        return g ? QAccessible::queryAccessibleInterface(g->AccessibleObject()) : nullptr;
    }

    // Focused through its graphic child, the child alone says it has the focus.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const TWinControl* control = Control();
        if (control && control->FocusChild())
            s.focused = false;
        return s;
    }

    QAccessibleInterface* focusChild() const override
    {
        TWinControl* control = Control();
        TGraphicControl* focus = control ? control->FocusChild() : nullptr;
        if (focus && widget()->hasFocus())
            return QAccessible::queryAccessibleInterface(focus->AccessibleObject());
        return QAccessibleWidget::focusChild();
    }

private:
    TWinControl* Control() const { return static_cast<TSurfaceWidget*>(widget())->Control(); }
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
    void doAction(const QString& Action) override
    {
        if (Action != ClickAction())
            QAccessibleWidget::doAction(Action);
        else if (FButton->Enabled() && FButton->Visible()) {
            FButton->Click();
            Refresh();
        }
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
        for (const std::string& k : FButton->ShortCuts())
            keys << QKeySequence::fromString(Text(k), QKeySequence::PortableText)
                        .toString(QKeySequence::NativeText);
        return keys;
    }

    TSpeedButton* FButton;
};

QAccessibleInterface* Factory(const QString&, QObject* Object)
{
    if (TSpeedButton* button = TSpeedButton::OfWidget(Object))
        return new TSpeedButtonAccessible(static_cast<QWidget*>(Object), button);
    if (auto* object = dynamic_cast<TControlObject*>(Object))
        return new TGraphicAccessible(object);
    if (auto* surface = dynamic_cast<TSurfaceWidget*>(Object))
        return new TSurfaceAccessible(surface);
    return nullptr;
}

// What the controls tell assistive technology, made into Qt's objects and events.
class TQtListener final : public Accessibility::TListener
{
public:
    std::unique_ptr<QObject> MakeObject(TGraphicControl& Control) override
    {
        return std::make_unique<TControlObject>(&Control);
    }

    void NameChanged(TGraphicControl& Control) override
    {
        auto* object = static_cast<TControlObject*>(Control.AccessibleObjectIfMade());
        // Only for an object assistive technology has asked for, so sending the event makes
        // no interface; Qt drops it when no one listens.
        if (!object || !object->NameChanged())
            return;
        QAccessibleEvent event(object, QAccessible::NameChanged);
        Send(event);
    }

    void FocusChanged(TGraphicControl& Control, bool Focused) override
    {
        QObject* object = Control.AccessibleObject();
        auto* o = static_cast<TControlObject*>(object);
        o->Refresh();
        QAccessible::State changed;
        changed.focused = true;
        QAccessibleStateChangeEvent state(object, changed);
        Send(state);
        if (!Focused)
            return;
        // After Qt has told of the widget taking the focus, which it does once the widget has
        // taken it: the control, not its parent, is what has the focus.
        TGraphicControl* control = &Control;
        QTimer::singleShot(0, object, [control, object] {
            if (!control->Focused())
                return;
            QAccessibleEvent focus(object, QAccessible::Focus);
            Send(focus);
        });
    }

    void InputHandled() override { Refresh(); }

    void Announce(TGraphicControl& Control, const std::string& Text) override
    {
        auto* object = static_cast<TControlObject*>(Control.AccessibleObject());
        if (!object)
            return;
        object->SetAnnounced(Text);
        QAccessibleValueChangeEvent event(object, ::Text(Text));
        Send(event);
    }
};

} // namespace

namespace Accessibility {

void Install()
{
    static TQtListener listener;
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        SetListener(&listener);
        QAccessible::installUpdateHandler(&PassOn);
        return true;
    }();
    (void)installed;
}

void SetEventTrace(TEventTrace Trace)
{
    EventTrace() = std::move(Trace);
}

} // namespace Accessibility
