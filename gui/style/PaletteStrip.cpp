/*
 * Fills a strip with one button per colour name and reports the clicked colour. The button's text
 * carries the choice: the constructor stores the colour name there, and clicked() reads it back
 * from the sender and looks up the fill number in flagColorFills. Both signals go out before the
 * window holding the strip is closed.
 */
#include "PaletteStrip.h"

#include "IndexedColourPixmap.h"
#include "gui/core/EnvironmentSettings.h"

#include "project/model/FlagColours.h"

#include <QBoxLayout>
#include <QToolButton>

PaletteStrip::PaletteStrip(QWidget* parent, const char* name, int kind, bool withClear) : WidgetStrip(parent, name)
{
    outerLayout()->setContentsMargins(2, 2, 2, 2);
    setFrameStyle(QFrame::NoFrame);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    const QStringList flagNames = flagColorNames();
    const QStringList names = kind == 1 ? bookmarkColorNames() : flagNames;
    const int perRow = kind == 1 ? 10 : 5;
    for (int i = 0; i < names.size(); ++i) {
        // The check for i > 0 keeps the first button from starting another row. Five to a row, new
        // rows start at 5, 10, 15 and so on.
        if (i > 0 && i % perRow == 0)
            createLayout();
        const QString& colour = names.at(i);
        auto* button = new QToolButton(this);
        button->setIcon(QIcon(*indexedColourPixmap(flagColorFills.value(colour, 0))));
        // The text is not shown, as the button displays its icon only, but clicked() needs it to
        // identify the colour.
        button->setText(colour);
        button->setToolTip(colour);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(button, &QToolButton::clicked, this, &PaletteStrip::clicked);
        addWidget(button, 0);
    }
    if (withClear) {
        createLayout();
        auto* clear = new QToolButton(this);
        clear->setText(QStringLiteral("Clear"));
        clear->setToolTip(QStringLiteral("Clear"));
        clear->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        clear->setAutoRaise(true);
        connect(clear, &QToolButton::clicked, this, &PaletteStrip::clicked);
        addWidget(clear, 100);
    }
}

void PaletteStrip::clicked()
{
    // The sender is null when the slot is called directly instead of through a signal; nothing is
    // reported then.
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    const QString text = button->text();
    // As in the constructor, this call comes before flagColorFills is read; keep that order.
    flagColorNames();
    const int fill = text == QLatin1String("Clear") ? 0 : flagColorFills.value(text, 0);
    emit selected(static_cast<RezovoLinearGradient::Fill>(fill));
    emit selected(text);
    if (QWidget* window = button->window())
        window->close();
}
