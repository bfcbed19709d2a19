/*
 * Binds key sequences to actions through QShortcut objects owned by a widget. A windowed control
 * uses its own widget and the whole window's context; a graphic control borrows its parent's
 * widget.
 */
#include "platform/ShortCuts.h"

#include <QKeySequence>
#include <QShortcut>

#include "platform/GraphicControl.h"
#include "platform/WinControl.h"

void AddShortCut(TControl& Control, const std::string& Keys, std::function<void()> Action)
{
    const QKeySequence keys =
        QKeySequence::fromString(QString::fromLatin1(Keys.c_str()), QKeySequence::PortableText);
    if (TGraphicControl* graphic = Control.AsGraphic()) {
        // Without a parent there is no widget to hold the keys, so nothing is bound.
        if (!graphic->Parent())
            return;
        // The parent's widget has the focus whenever the control does.
        auto* shortcut = new QShortcut(keys, graphic->Parent()->Widget());
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut,
                         [graphic, Action = std::move(Action)] {
                             // The parent's widget may have the focus on behalf of another
                             // control.
                             if (graphic->Focused())
                                 Action();
                         });
        return;
    }
    auto* windowed = static_cast<TWinControl*>(&Control);
    auto* shortcut = new QShortcut(keys, windowed->Widget());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, std::move(Action));
}
