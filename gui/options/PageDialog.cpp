/*
 * Switches between pages by checkable buttons and asks the current page before it is left or the
 * dialog is closed. addPage links a name to a button and the button to a page; a click goes
 * through pageButtonClicked to selectPage, which works with those two maps. m_currentButton and
 * m_currentPageName change together at the end of a successful switch, so until then
 * canLeaveCurrentPage still speaks to the old page.
 */
#include "PageDialog.h"

#include "gui/core/DisplayHelpers.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/style/RezovoFrame.h"

#include "qtx/q3/Q3WidgetStack.h"

#include <QBoxLayout>
#include <QToolButton>

PageDialog::PageDialog(QWidget* parent, const char* name, int orientation, bool modal, bool withHeader,
                       const char* geometryName, QSize defaultSize, unsigned flags)
    : RezovoDialog(parent, name, modal, geometryName, defaultSize, flags), m_orientation(orientation)
{
    if (withHeader)
        headerFrame();

    const bool column = m_orientation == 1;
    QFrame* main = mainFrame();
    auto* mainLayout = new QBoxLayout(column ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, main);
    mainLayout->setContentsMargins(12, 12, 12, 12);
    mainLayout->setSpacing(5);

    m_buttonFrame = new RezovoFrame(main, "environment-options-button-frame");
    setBackgroundColor(m_buttonFrame, Qt::white);
    m_buttonLayout = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, m_buttonFrame);
    m_buttonLayout->setContentsMargins(2, 2, 2, 2);

    m_widgetStack = new Q3WidgetStack(main);
    mainLayout->addWidget(m_buttonFrame, 0);
    mainLayout->addWidget(m_widgetStack, 100);

    addButtons(DefaultButton | AcceptButton | 1, 0, 0, 200);
}

PageDialog::~PageDialog() = default;

// The name should already be in simplified form, because selectPage looks up the simplified one:
// the button text "  Keyboard  " comes back as "Keyboard". A null page is allowed and gets a
// button without an entry in the stack.
void PageDialog::addPage(const QString& name, QWidget* page)
{
    auto* button = new QToolButton(m_buttonFrame);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("  ") + name + QStringLiteral("  "));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setBackgroundColor(button, Qt::white);
    if (m_orientation == 2)
        button->setMinimumHeight(50);
    m_buttonLayout->addWidget(button, 0);

    m_buttons.insert(name, button);
    m_pages.insert(button, page);
    m_pageNames.append(name);
    if (page)
        m_widgetStack->addWidget(page);
    connect(button, &QToolButton::clicked, this, &PageDialog::pageButtonClicked);
}

QWidget* PageDialog::page(const QString& name) const
{
    // An unknown name gives a null button, which is not a key of m_pages, so the result is null as
    // well.
    return m_pages.value(m_buttons.value(name));
}

QAbstractButton* PageDialog::pageButton(const QString& name) const
{
    return m_buttons.value(name);
}

QWidget* PageDialog::currentPage() const
{
    return m_currentPageName.isEmpty() ? nullptr : page(m_currentPageName);
}

bool PageDialog::canLeaveCurrentPage() const
{
    // The cast crosses from QWidget to an unrelated base and gives null for a null page or one
    // without that interface; both may be left freely.
    auto* initializer = dynamic_cast<WidgetInitializer*>(currentPage());
    return !initializer || initializer->canLeavePage();
}

void PageDialog::selectPage(const QString& name)
{
    const QString key = name.simplified();
    QAbstractButton* button = m_buttons.value(key);
    if (button && button == m_currentButton) {
        // A click on a checkable button has already toggled it, so the current one must be checked
        // again.
        button->setChecked(true);
        return;
    }
    if (!canLeaveCurrentPage()) {
        // The click has checked the new button although the old page stays, so that is undone.
        if (button)
            button->setChecked(false);
        return;
    }
    if (m_currentButton)
        m_currentButton->setChecked(false);
    if (!button)
        return;

    button->setChecked(true);
    QWidget* page = m_pages.value(button);
    if (auto* initializer = dynamic_cast<WidgetInitializer*>(page)) {
        if (!initializer->initialized) {
            // Set before the build, so a nested selectPage for this page does not start it a
            // second time.
            initializer->initialized = true;
            initializer->initializeWidget();
        }
    }
    if (page)
        m_widgetStack->raiseWidget(page);
    m_currentButton = button;
    m_currentPageName = key;
}

void PageDialog::pageButtonClicked()
{
    if (auto* button = qobject_cast<QAbstractButton*>(sender()))
        selectPage(button->text());
}

void PageDialog::hideButtons()
{
    m_buttonFrame->hide();
}

void PageDialog::accept()
{
    if (canLeaveCurrentPage())
        RezovoDialog::accept();
}

void PageDialog::reject()
{
    if (canLeaveCurrentPage())
        RezovoDialog::reject();
}
