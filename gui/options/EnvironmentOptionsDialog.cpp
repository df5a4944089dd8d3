/*
 * Puts the option pages under a header with a search field and has their values written when the
 * dialog is accepted. accept() asks whether the current page may be left, then update() gathers
 * the acceptors found among the child widgets and list items and calls acceptValue() on them;
 * reject() skips that step. Search text reaches the settings pages through direct connections, and
 * the visible page through setFilter() if it supports that. Return in the search field is caught
 * by eventFilter() and leads to focusFirstMatch().
 */
#include "EnvironmentOptionsDialog.h"

#include "EditorColorSchemeOptions.h"
#include "EnvironmentPropertyOptionsWidget.h"
#include "KeyboardShortcutsWidget.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include "qtx/q3/Q3ListView.h"
#include "qtx/q3/Q3WidgetStack.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>

QString lastEnvironmentOptionsPage;

namespace {

// Items that are acceptors, children before their parent, siblings in order.
void collectItemAcceptors(Q3ListViewItem* item, QList<PropertyAcceptorInterface*>& acceptors)
{
    for (; item; item = item->nextSibling()) {
        // Recurses into children but loops over siblings, so the call depth follows the nesting
        // and not the number of rows. A parent P with children A and B, followed by a sibling Q,
        // gives A, B, P, Q.
        collectItemAcceptors(item->firstChild(), acceptors);
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(item))
            acceptors.append(acceptor);
    }
}

} // namespace

EnvironmentOptionsDialog::EnvironmentOptionsDialog(QWidget* parent, bool withPages)
    : PageDialog(parent, "$ide_environment_options_dialog", 1, true, true, "Environment Options Dialog",
                 QSize(600, 500), Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setCaption(QStringLiteral("Options"));

    QFrame* header = headerFrame();
    auto* row = new QHBoxLayout(header);
    row->setSpacing(0);
    row->setContentsMargins(10, 10, 10, 10);
    row->addWidget(new RezovoLabel(QStringLiteral("Environment Options"), header), 0);
    row->addStretch(100);
    m_searchBox = new SearchBox(header, "environment-options-search");
    m_searchBox->setFixedWidth(150);
    m_searchBox->setBadgeText(QStringLiteral("Search"));
    row->addWidget(m_searchBox, 0);
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, this, &EnvironmentOptionsDialog::setFilter);
    m_searchBox->lineEdit()->installEventFilter(this);

    // The header and search box exist even without pages, so the methods that use m_searchBox need
    // no null check.
    if (!withPages)
        return;
    if (EnvironmentSettings* settings = environmentSettings()) {
        // QMap order: case-sensitive ascending page texts.
        const QMap<QString, PropertyValueList*>& pageTable = settings->pages();
        for (auto it = pageTable.cbegin(); it != pageTable.cend(); ++it) {
            const QByteArray name = it.key().toUtf8();
            // The key serves as the page's object name as well as its page name; focusFirstMatch()
            // relies on the two being equal.
            auto* page =
                new EnvironmentPropertyOptionsWidget(widgetStack(), name.constData(), it.value(), QString(), true, 5);
            addPage(it.key(), page);
            // Connected page by page so that hidden pages are filtered too. That is what lets
            // focusFirstMatch() find matches on a page that is not in view.
            connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, page,
                    &EnvironmentPropertyOptionsWidget::setPropertyFilter);
        }
    }
    addPage(QStringLiteral("Keyboard"), new KeyboardShortcutsWidget(widgetStack()));
    addPage(QStringLiteral("Color Schemes"), new EditorColorSchemeOptions(widgetStack()));
}

EnvironmentOptionsDialog::~EnvironmentOptionsDialog() = default;

void EnvironmentOptionsDialog::update()
{
    m_acceptors.clear();
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // List items are not widgets, so findChildren() does not return them and they have to be
        // collected through their view. A view's items come before the view itself.
        if (auto* view = qobject_cast<Q3ListView*>(widget))
            collectItemAcceptors(view->firstChild(), m_acceptors);
        if (auto* acceptor = dynamic_cast<PropertyAcceptorInterface*>(widget))
            m_acceptors.append(acceptor);
    }
    // A write may rebuild a list and delete acceptors collected after it.
    struct Guarded {
        PropertyAcceptorInterface* acceptor;
        // Tells apart two reasons for a null QPointer: the acceptor was never a QObject and is to
        // be called, or it was one and has been deleted and is to be skipped.
        bool isObject;
        QPointer<QObject> object;
    };
    QList<Guarded> pending;
    pending.reserve(m_acceptors.size());
    // All guards are set up before the first write, because the cast needs the object to be still
    // alive.
    for (PropertyAcceptorInterface* acceptor : qAsConst(m_acceptors)) {
        QObject* object = dynamic_cast<QObject*>(acceptor);
        pending.append({acceptor, object != nullptr, object});
    }
    for (const Guarded& entry : qAsConst(pending)) {
        if (!entry.isObject || entry.object)
            entry.acceptor->acceptValue();
    }
}

void EnvironmentOptionsDialog::setFilter(const QString& text)
{
    // With no visible page, or one that lacks the filter interface, the cast gives null and the
    // text is ignored.
    if (auto* filter = dynamic_cast<EnvironmentOptionsPageFilterInterface*>(widgetStack()->visibleWidget()))
        filter->setFilter(text);
}

void EnvironmentOptionsDialog::selectPage(const QString& name)
{
    // The page is switched first, since setFilter() acts on the visible page. A page hidden while
    // the user typed gets the current search text this way.
    PageDialog::selectPage(name);
    setFilter(m_searchBox->text());
}

bool EnvironmentOptionsDialog::focusFirstMatch()
{
    QList<QWidget*> candidates;
    // The page in view goes first so that a match there does not move the user elsewhere. It turns
    // up again among pageNames(), but by then it is known to have no matching row.
    if (QWidget* shown = widgetStack()->visibleWidget())
        candidates.append(shown);
    for (const QString& name : pageNames())
        candidates.append(page(name));
    for (QWidget* candidate : qAsConst(candidates)) {
        auto* settingsPage = qobject_cast<EnvironmentPropertyOptionsWidget*>(candidate);
        PropertyListView* grid = settingsPage ? settingsPage->grid() : nullptr;
        // Pages of other kinds, and settings pages without a grid, have nothing to search and are
        // passed over.
        if (!grid)
            continue;
        for (QTreeWidgetItemIterator it(grid); *it; ++it) {
            auto* row = static_cast<Q3ListViewItem*>(*it);
            // Only property rows count as a match; other kinds of row in the grid are skipped.
            if (row->rtti() != PropertyListViewItem::RTTI)
                continue;
            if (currentPageName() != candidate->objectName())
                selectPage(candidate->objectName());
            grid->setCurrentItem(row);
            grid->setSelected(row, true);
            grid->ensureItemVisible(row);
            grid->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

bool EnvironmentOptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusFirstMatch();
            // The key is consumed even when nothing matched, so Return in the search field never
            // reaches the dialog's default button.
            return true;
        }
    }
    return PageDialog::eventFilter(watched, event);
}

void EnvironmentOptionsDialog::showEvent(QShowEvent* event)
{
    PageDialog::showEvent(event);
    m_searchBox->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void EnvironmentOptionsDialog::accept()
{
    // Recorded before the check below, so the name is updated even when the page refuses to be
    // left and the dialog stays open.
    lastEnvironmentOptionsPage = currentPageName();
    if (!canLeaveCurrentPage())
        return;
    // The acceptors have to write before the base class closes the dialog.
    update();
    PageDialog::accept();
}

void EnvironmentOptionsDialog::reject()
{
    lastEnvironmentOptionsPage = currentPageName();
    PageDialog::reject();
}

QuandrelEnvironmentOptionsDialog::QuandrelEnvironmentOptionsDialog(QWidget* parent, bool withPages)
    : EnvironmentOptionsDialog(parent, withPages)
{
}

QuandrelEnvironmentOptionsDialog::~QuandrelEnvironmentOptionsDialog() = default;

// A null dialog is ignored. The call goes through the virtual selectPage(), so the page opened
// also gets the current search text.
void showLastEnvironmentOptionsPage(EnvironmentOptionsDialog* dialog)
{
    if (dialog)
        dialog->selectPage(lastEnvironmentOptionsPage);
}

void showAppearancePage(EnvironmentOptionsDialog* dialog)
{
    // The name has to equal a key of the settings page table, as the settings pages are added
    // under those keys.
    if (dialog)
        dialog->selectPage(QStringLiteral("Environment/Appearance"));
}
