#include "platform/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

#include "platform/GraphicControl.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PaintBox.h"
#include "platform/SurfaceWidget.h"
#include "platform/WinControl.h"

namespace {

QString Text(const std::string& S)
{
    return QString::fromLatin1(S.data(), static_cast<qsizetype>(S.size()));
}

// What Qt knows a graphic control by; it goes with the control.
class TControlObject : public QObject
{
public:
    explicit TControlObject(TGraphicControl* Control) : FControl(Control) {}
    TGraphicControl* Control() const { return FControl; }

private:
    TGraphicControl* FControl;
};

QWidget* ParentWidget(const TGraphicControl* Control)
{
    return Control->Parent() ? Control->Parent()->Widget() : nullptr;
}

// A graphic control: no widget of its own, a rectangle of its parent's.
class TGraphicAccessible : public QAccessibleInterface
{
public:
    explicit TGraphicAccessible(TControlObject* Object) : FObject(Object) {}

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
            return Control()->HintShown() ? Text(Control()->Hint()) : QString();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QWidget* w = ParentWidget(Control());
        if (!w)
            return QRect();
        const QRect r = Control()->BoundsRect();
        return QRect(w->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        const TGraphicControl* c = Control();
        if (dynamic_cast<const TCustomLabel*>(c))
            return QAccessible::StaticText;
        if (dynamic_cast<const TPaintBox*>(c))
            return QAccessible::Canvas;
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

private:
    TWinControl* Control() const { return static_cast<TSurfaceWidget*>(widget())->Control(); }
    std::vector<TGraphicControl*> Graphics() const
    {
        std::vector<TGraphicControl*> out;
        if (TWinControl* control = Control()) {
            for (TControl* c : control->Controls()) {
                if (c->IsGraphic())
                    out.push_back(static_cast<TGraphicControl*>(c));
            }
        }
        return out;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* Object)
{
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
    QObject* object = Control->AccessibleObjectIfMade();
    if (!object || !QAccessible::isActive())
        return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace Accessibility
