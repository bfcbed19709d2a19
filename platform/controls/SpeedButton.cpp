/*
 * Implements a button that takes no focus and can stay down as one of a group. FGroupIndex and
 * FDown hold the state, and ShowState copies it to the Qt widget, which does not toggle itself. A
 * mouse click and a shortcut both run Click, which settles the down state through SetDown before
 * passing the click on. SetDown in turn releases the group's other buttons under the same parent.
 * Caption and glyph are handed to the widget as they change, and its paintEvent reads them back
 * from there.
 */
#include "platform/SpeedButton.h"

#include <memory>

#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QToolButton>

#include "platform/Accessibility.h"
#include "platform/Faces.h"

namespace {

// A Qt button whose checked state only the speed button sets.
class TSpeedButtonWidget : public QToolButton
{
public:
    // Runs while TSpeedButton's base class is being constructed, so it only binds the reference;
    // the button's own fields are not ready yet.
    explicit TSpeedButtonWidget(TSpeedButton& Button) : FButton(Button)
    {
        setFocusPolicy(Qt::NoFocus);
    }
    TSpeedButton& Button() const { return FButton; }

protected:
    // Qt calls this on a click to toggle a checkable button. Left empty, it keeps a click on a
    // button that must stay down from showing it as up.
    void nextCheckState() override {}

    // The face is the program's, from its colours: raised, sunken while the mouse holds it or
    // while it stays down; the glyph left of the caption, both centred.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool down = isDown() || FButton.Down();
        // The last argument is true only for a button that stays down without being held, which
        // tells that face from a pressed one.
        const QRect inside = Faces::DrawButton(painter, rect(), down, FButton.Down() && !isDown());
        const QPixmap glyph = icon().isNull()
                                  ? QPixmap()
                                  : icon().pixmap(iconSize(), devicePixelRatioF(),
                                                  isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The pixmap may hold more pixels on a high-density screen; the layout needs its size in
        // the widget's own units.
        const QSize glyphSize = glyph.isNull() ? QSize() : glyph.deviceIndependentSize().toSize();
        const QString caption = text();
        const QFontMetrics metrics(font());
        // The gap counts only between a glyph and a caption. A glyph 16 wide and a caption of 30
        // make 16 + 4 + 30 = 50; in a face 60 wide starting at 2, the glyph goes to x = 7 and the
        // caption to x = 27.
        const int gap = !glyph.isNull() && !caption.isEmpty() ? 4 : 0;
        const int width = glyphSize.width() + gap + metrics.horizontalAdvance(caption);
        int x = inside.left() + (inside.width() - width) / 2;
        if (!glyph.isNull()) {
            painter.drawPixmap(
                QRect(QPoint(x, inside.top() + (inside.height() - glyphSize.height()) / 2),
                      glyphSize),
                glyph);
            x += glyphSize.width() + gap;
        }
        if (caption.isEmpty())
            return;
        painter.setFont(font());
        // The caption runs as the button is laid out, whatever the application's direction.
        painter.setLayoutDirection(layoutDirection());
        // A caption wider than the face runs onto the edges, not over the outer line.
        painter.setClipRect(rect().adjusted(1, 1, -1, -1));
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
        const QRect text(x, inside.top(), metrics.horizontalAdvance(caption), inside.height());
        if (!isEnabled()) {
            // Disabled text is engraved: grey over a white copy a pixel right and down.
            painter.setPen(ColorToQColor(clBtnHighlight));
            painter.drawText(text.translated(1, 1), flags, caption);
            painter.setPen(ColorToQColor(clGrayText));
        } else {
            painter.setPen(ColorToQColor(FButton.Font()->Color()));
        }
        painter.drawText(text, flags, caption);
    }

private:
    TSpeedButton& FButton;
};

} // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TWinControl(AOwner, std::make_unique<TSpeedButtonWidget>(*this))
{
    QToolButton* button = Button();
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click from the mouse or a shortcut is an input handled, as the routing of a surface's
    // mouse and keys sends it.
    QObject::connect(button, &QToolButton::clicked, button, [this] {
        Click();
        Accessibility::InputHandled();
    });
    // Any change the bitmap reports refreshes the icon, so code that alters the glyph need not
    // tell the button.
    FGlyph.OnChange = [this](TBitmap*) { GlyphChanged(); };
    SetBounds(0, 0, 25, 25);
}

void TSpeedButton::SetGroupIndex(int Value)
{
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    // Group 0 means a plain button that cannot stay down. FDown is cleared directly because
    // SetDown would refuse to release the button while AllowAllUp is false.
    if (FGroupIndex == 0)
        FDown = false;
    ShowState();
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
}

void TSpeedButton::SetDown(bool Value)
{
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // Value differs from FDown here, so a button that is down is being asked to come up. That is
    // refused unless AllowAllUp holds, which keeps one button of the group down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = Value;
    if (FDown)
        UpdateExclusive();
    ShowState();
}

// Releases the other down buttons with the same group index among the parent's direct controls;
// equal indexes under another parent do not interact. It writes FDown itself, as SetDown would
// refuse the release without AllowAllUp. The released buttons get no Click.
void TSpeedButton::UpdateExclusive()
{
    if (FGroupIndex == 0 || !Parent())
        return;
    for (TControl* c : Parent()->Controls()) {
        auto* other = dynamic_cast<TSpeedButton*>(c);
        if (other && other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
            other->FDown = false;
            other->ShowState();
        }
    }
}

void TSpeedButton::Click()
{
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
    }
    // Runs after the state has changed, so whatever it calls sees the new Down. It also runs when
    // the button was already down and stays so.
    TWinControl::Click();
}

void TSpeedButton::AddShortCut(const std::string& Keys)
{
    const QKeySequence keys =
        QKeySequence::fromString(QString::fromLatin1(Keys.c_str()), QKeySequence::PortableText);
    // Owned by the widget; a window shortcut, as the button never has the focus.
    auto* shortcut = new QShortcut(keys, Button());
    shortcut->setContext(Qt::WindowShortcut);
    // A shortcut does not pass through the widget's clicked signal, so the two calls made there
    // are repeated here.
    QObject::connect(shortcut, &QShortcut::activated, Button(), [this] {
        Click();
        Accessibility::InputHandled();
    });
    // Stores the sequence as Qt writes it back, which may be spelled differently from Keys.
    FShortCuts.push_back(keys.toString(QKeySequence::PortableText).toStdString());
}

TSpeedButton* TSpeedButton::OfWidget(QObject* Object)
{
    // A null Object or one of another class gives a null result.
    auto* widget = dynamic_cast<TSpeedButtonWidget*>(Object);
    return widget ? &widget->Button() : nullptr;
}

QToolButton* TSpeedButton::Button() const
{
    return static_cast<QToolButton*>(Widget()); // the one the constructor made
}

void TSpeedButton::ShowState()
{
    QToolButton* button = Button();
    // Checkable has to be set first, since Qt ignores setChecked on a button that is not
    // checkable.
    button->setCheckable(FGroupIndex != 0);
    button->setChecked(FDown);
}

void TSpeedButton::TextChanged()
{
    Button()->setText(QString::fromLatin1(Caption().c_str()));
}

void TSpeedButton::GlyphChanged()
{
    QToolButton* button = Button();
    if (FGlyph.Empty()) {
        button->setIcon(QIcon());
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(FGlyph.MaskedImage());
    button->setIcon(QIcon(pixmap));
    // paintEvent asks the icon for a pixmap of iconSize; without this line a glyph larger than the
    // default size would be scaled down.
    button->setIconSize(pixmap.size());
    button->setToolButtonStyle(Caption().empty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::GetPublished(TPropList& List)
{
    TWinControl::GetPublished(List);
    List.push_back(MakeProp<TSpeedButton>(
        "AllowAllUp", [](TSpeedButton& b, const TPropValue& v) { b.SetAllowAllUp(v.AsBool()); }));
    // GroupIndex has to be set before Down, as SetDown turns true into false while the group is 0;
    // the list has them in that order.
    List.push_back(MakeProp<TSpeedButton>(
        "GroupIndex", [](TSpeedButton& b, const TPropValue& v) { b.SetGroupIndex(v.AsInt16()); }));
    List.push_back(MakeProp<TSpeedButton>(
        "Down", [](TSpeedButton& b, const TPropValue& v) { b.SetDown(v.AsBool()); }));
    List.push_back(PropCaption());
    List.push_back(PropEnabled());
    List.push_back(PropFont());
    List.push_back(
        MakeObjectProp<TSpeedButton>("Glyph", [](TSpeedButton& b) { return b.Glyph(); }));
    List.push_back(PropInert("Layout"));
    List.push_back(PropInert("Margin"));
    List.push_back(PropInert("NumGlyphs"));
    List.push_back(PropParentFont());
    List.push_back(PropParentShowHint());
    List.push_back(PropShowHint());
    List.push_back(PropInert("Spacing"));
    List.push_back(PropVisible());
    PublishMouseEvents(List);
}
