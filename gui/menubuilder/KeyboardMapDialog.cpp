/*
 * Fills a four-column list with the actions of the registry and can copy a separate tagged text
 * about them to the clipboard. Both paths start from keyboardMapActions(), which walks the
 * registry afresh on each call, and then drop different entries. The rows are built once in the
 * constructor, so a shortcut changed later shows only in a new dialog, whereas the report reads
 * the actions at the moment of the click.
 */
#include "KeyboardMapDialog.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/GUIBuilder.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include "qtx/TextFileHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

namespace {

QList<RezovoAction*> keyboardMapActions()
{
    QList<RezovoAction*> actions;
    Actions* registry = Actions::instance();
    // Without a registry the result is an empty list, so the callers loop over nothing and need no
    // check of their own.
    if (!registry)
        return actions;
    // Every named action in child order, several of one name included.
    for (QObject* child : registry->actionParent()->children()) {
        auto* action = qobject_cast<RezovoAction*>(child);
        if (action && !action->objectName().isEmpty())
            actions.append(action);
    }
    return actions;
}

// XML attribute escaping of an object name; not escapeHtml, whose "&middot;"
// XML does not define.
QString keyboardMapAttribute(const QString& text)
{
    QString escaped = text;
    // The ampersand has to be replaced first. Done last, it would also hit the entities added by
    // the other lines, and a "<" would end up as "&amp;lt;" instead of "&lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return escaped;
}

// Takes the text from menuPath() when a GUI builder exists. Otherwise it falls back to the
// action's own menu text without mnemonic marks and dots, so "&Open..." becomes "Open".
QString keyboardMapMenuText(const RezovoAction* action)
{
    if (currentGUIBuilder)
        return currentGUIBuilder->menuPath(action);
    QString text = action->menuText();
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1String("..."));
    return text;
}

} // namespace

KeyboardMapDialog::KeyboardMapDialog(QWidget* parent)
    : RezovoDialog(parent, nullptr, true, "Keyboard Map Dialog", QSize(700, 450), 0x801103)
{
    setMinimumSize(700, 450);
    setCaption(QStringLiteral("Keyboard Map"));

    auto* mainLayout = new QHBoxLayout(mainFrame());
    mainLayout->setContentsMargins(8, 8, 8, 8);
    mainLayout->setSpacing(6);
    list = new RezovoListView(mainFrame(), "keyboard-map-listview:flat");
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->addColumn(QStringLiteral("Command"));
    list->addColumn(QStringLiteral("Menu"));
    list->addColumn(QStringLiteral("Keys"));
    list->addColumn(QStringLiteral("Description"));
    list->setResizeMode(Q3ListView::LastColumn);
    list->header()->setSortIndicatorShown(true);
    list->setAllColumnsShowFocus(true);
    mainLayout->addWidget(list);

    // The dialog base gives its button frame a row of its own.
    auto* buttonLayout = qobject_cast<QBoxLayout*>(buttonFrame()->layout());
    // A widget can hold only one layout, so an existing box layout is reused and a new one is made
    // only when the cast yields null.
    if (!buttonLayout)
        buttonLayout = new QHBoxLayout(buttonFrame());
    buttonLayout->setContentsMargins(8, 8, 8, 8);
    buttonLayout->setSpacing(5);
    buttonLayout->addStretch();
    auto* report = new QPushButton(QStringLiteral("Report"), buttonFrame());
    report->setObjectName(QStringLiteral("report"));
    auto* close = new QPushButton(QStringLiteral("Close"), buttonFrame());
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    buttonLayout->addWidget(report);
    buttonLayout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(report, &QPushButton::clicked, this, &KeyboardMapDialog::generateReport);

    for (RezovoAction* action : keyboardMapActions()) {
        const QString name = action->objectName();
        // The report does not share this test: an action named "(x" gets no row here but still
        // gets an item there.
        if (name.isEmpty() || name == QLatin1String("unnamed") || name.startsWith(QLatin1Char('(')))
            continue;
        // The two leading spaces become part of the cell text, so code that looks up a row by its
        // command name has to allow for them.
        const QString command = QStringLiteral("  ") + name;
        const QString menu = keyboardMapMenuText(action);
        // An action with an alternate key sequence gets two rows that differ only in the Keys
        // column. The second row below is made in either case, so an action without any keys is
        // still listed.
        if (!action->alternateAccel().isEmpty())
            new RezovoListViewItem(list, list->firstChild(), command, menu, action->alternateAccel().toString(),
                                   action->statusTip());
        new RezovoListViewItem(list, list->firstChild(), command, menu, action->accel().toString(),
                               action->statusTip());
    }
}

KeyboardMapDialog::~KeyboardMapDialog() = default;

// Static, so the text can be had without opening a dialog. The menu text goes in as stored,
// mnemonic marks included, unlike the cleaned text or path in the list.
QString KeyboardMapDialog::reportText()
{
    QString text;
    for (RezovoAction* action : keyboardMapActions()) {
        // Only the combination is dropped: an "unnamed" action with a status tip is kept, so
        // several items may carry that same name.
        if (action->objectName() == QLatin1String("unnamed") && action->statusTip().isEmpty())
            continue;
        // Escaped, so that a name with "&", "<" or a quote still gives
        // well-formed XML.
        text += QStringLiteral("<item name=\"%1\">\n").arg(keyboardMapAttribute(action->objectName()));
        text += QStringLiteral("  <menu>") + escapeHtml(action->menuText()) + QStringLiteral("</menu>\n");
        text += QStringLiteral("  <text>") + escapeHtml(action->text()) + QStringLiteral("</text>\n");
        text += QStringLiteral("  <tip>") + escapeHtml(action->statusTip()) + QStringLiteral("</tip>\n");
        text += QStringLiteral("</item>\n");
    }
    return text;
}

void KeyboardMapDialog::generateReport()
{
    QApplication::clipboard()->setText(reportText(), QClipboard::Clipboard);
}
