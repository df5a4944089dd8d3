#include "RezovoComboAction.h"

#include "RezovoComboBoxQt4.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/style/WidgetStrip.h"

#include <QSignalBlocker>
#include <QToolBar>

RezovoComboAction::RezovoComboAction(QObject* parent, const char* name) : RezovoAction(parent, name) {}

RezovoComboAction::RezovoComboAction(const QString& text, const QString& menuText, const QKeySequence& key,
                                     QObject* parent, const char* name)
    : RezovoAction(text, menuText, key, parent, name)
{
}

RezovoComboAction::~RezovoComboAction() = default;

QList<QComboBox*> RezovoComboAction::comboBoxes() const
{
    QList<QComboBox*> combos;
    for (const QPointer<QComboBox>& combo : m_combos)
        if (combo)
            combos.append(combo);
    return combos;
}

void RezovoComboAction::fill(QComboBox* combo) const
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(m_items);
    combo->setCurrentIndex(m_current);
}

void RezovoComboAction::showText(QComboBox* combo) const
{
    if (m_text.isNull())
        return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(combo->findText(m_text));
    combo->setPlaceholderText(m_text);
    QPalette palette = combo->palette();
    if (m_style != 0) {
        const QColor color = RezovoLinearGradient(m_style).textColor();
        if (color.isValid())
            palette.setColor(QPalette::ButtonText, color);
    }
    combo->setPalette(palette);
}

void RezovoComboAction::clear()
{
    m_items.clear();
    m_current = -1;
    for (QComboBox* combo : comboBoxes())
        fill(combo);
}

void RezovoComboAction::insertItem(const QString& text)
{
    m_items.append(text);
    for (QComboBox* combo : comboBoxes()) {
        const QSignalBlocker blocker(combo);
        combo->addItem(text);
    }
}

void RezovoComboAction::setCurrentItem(int index)
{
    m_current = index >= 0 && index < m_items.size() ? index : -1;
    m_text = QString();
    for (QComboBox* combo : comboBoxes()) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(m_current);
    }
}

void RezovoComboAction::setComboText(const QString& text, int style)
{
    m_text = text.isNull() ? QLatin1String("") : text;
    m_style = style;
    m_current = m_items.indexOf(m_text);
    for (QComboBox* combo : comboBoxes())
        showText(combo);
}

bool RezovoComboAction::addTo(QWidget* widget)
{
    if (!widget)
        return false;
    auto* bar = qobject_cast<QToolBar*>(widget);
    auto* strip = qobject_cast<WidgetStrip*>(widget);
    if (!bar && !strip)
        return RezovoAction::addTo(widget);
    auto* combo = new RezovoComboBoxQt4(false, widget, objectName().toLatin1().constData());
    combo->setMinimumWidth(130);
    combo->setToolTip(toolTip());
    combo->setEnabled(isEnabled());
    fill(combo);
    showText(combo);
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_current = index;
        m_text = QString();
        for (QComboBox* other : comboBoxes()) {
            const QSignalBlocker blocker(other);
            other->setCurrentIndex(index);
        }
        emit activated(index);
    });
    connect(this, &RezovoAction::enableChanged, combo, [this, combo] { combo->setEnabled(isEnabled()); });
    m_combos.append(combo);
    if (bar)
        bar->addWidget(combo);
    else
        strip->addWidget(combo, 0);
    return true;
}
