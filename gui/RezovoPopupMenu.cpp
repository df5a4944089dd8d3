#include "RezovoPopupMenu.h"

#include "GUIBuilder.h"
#include "RezovoAction.h"

#include "qtx/widgets/ToolTip.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

// Shows an item's tool tip over the menu when it says more than the item's text.
class MenuItemTip : public QTx::ToolTip {
public:
    explicit MenuItemTip(QWidget* menu) : QTx::ToolTip(menu) {}

protected:
    void maybeTip(const QPoint& pos) override
    {
        auto* menu = qobject_cast<RezovoPopupMenu*>(widget());
        QAction* action = menu ? menu->actionAt(pos) : nullptr;
        if (!action || action->toolTip().isEmpty())
            return;
        // QAction makes a tool tip from the text when none was set.
        const QString plain = RezovoPopupMenu::plainItemText(action->text());
        if (action->toolTip() != plain)
            showText(menu->rect(), action->toolTip());
    }
};

RezovoPopupMenu::RezovoPopupMenu(QWidget* parent, const char* name) : QTx::PopupMenu(parent, name)
{
    setBackgroundRole(QPalette::Base);
    if (!style()->inherits("QMacStyle")) {
        setContentsMargins(0, 0, 0, 0);
        itemTip = new MenuItemTip(this);
    }
    if (name && *name) {
        const QString objectName = QString::fromLatin1(name);
        const QString title = guiMessage(objectName.section(QLatin1Char(':'), 0, 0) + QStringLiteral(".caption"));
        if (!title.isEmpty())
            setWindowTitle(title);
    }
    connect(this, &QMenu::aboutToShow, this, &RezovoPopupMenu::conditionallyRemoveAccels);
}

RezovoPopupMenu::~RezovoPopupMenu()
{
    delete itemTip;
}

void RezovoPopupMenu::setItemToolTip(int id, const QString& text)
{
    if (QAction* action = findItem(id))
        action->setToolTip(text);
}

QString RezovoPopupMenu::plainItemText(const QString& text)
{
    QString plain = text;
    plain.remove(QStringLiteral("..."));
    QString result;
    result.reserve(plain.size());
    for (int i = 0; i < plain.size(); ++i) {
        if (plain.at(i) == QLatin1Char('&')) {
            if (i + 1 < plain.size() && plain.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += plain.at(i);
    }
    return result.trimmed();
}

void RezovoPopupMenu::conditionallyRemoveAccels()
{
    if (keepAccels)
        return;
    // Shared actions (the registry's) keep theirs: in Qt 5 an action's
    // shortcut is the same in every widget, so clearing it would take the key
    // away from the whole window.
    for (QAction* action : QWidget::actions())
        if (action->parent() == this)
            action->setShortcut(QKeySequence());
}

void RezovoPopupMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier)
        RezovoAction::setShortcutDisplay(true);
    QTx::PopupMenu::keyPressEvent(event);
}

void RezovoPopupMenu::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) || event->key() == Qt::Key_Control)
        RezovoAction::setShortcutDisplay(false);
    event->accept();
}
