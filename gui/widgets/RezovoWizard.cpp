/*
 * Leads the user through a list of pages with a title above and Back, Next, Finish and Cancel
 * below. Each page has a record in d->pages with its title and flags; list order is page order,
 * and d->current is the record shown or null. next and back pick a page by its appropriate flag
 * and hand it to showPage, which raises it and refreshes the rest: updateButtons decides which
 * buttons show, updateState which are enabled. removePage and eventFilter drop a record and clear
 * d->current if it pointed there, before a neighbour is shown.
 */
#include "RezovoWizard.h"

#include "images/Pixmaps.h"
#include "qtx/q3/Q3Accel.h"
#include "qtx/q3/Q3WidgetStack.h"

#include <QChildEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

RezovoWizard::RezovoWizard(QWidget* parent, const char* name, bool modal, const char* geometryName, QSize defaultSize,
                           unsigned flags)
    : RezovoDialog(parent, name, modal, geometryName, defaultSize, flags), d(new RezovoWizardPrivate)
{
    QFrame* header = headerFrame();
    d->titleLabel = new QLabel(header);
    d->titleLabel->setObjectName(QStringLiteral("wizard-title-label"));
    const QFont initial = d->titleLabel->font();
    QFont titleFont = initial;
    // A font set in pixels reports a point size of -1 and keeps its size; 10 points become 15, and
    // 9 become 13 because the half is cut off.
    if (initial.pointSize() > 0)
        titleFont.setPointSize(int(initial.pointSize() * 1.5));
    d->titleLabel->setFont(titleFont);
    // Measured from the unscaled font: 13 pixels give a height of 32.
    d->titleLabel->setMinimumHeight(int(2.5 * QFontInfo(initial).pixelSize()));

    d->headerBack = new QToolButton(header);
    d->headerBack->setObjectName(QStringLiteral("wizard-back-no-background"));
    d->headerBack->setAutoRaise(true);
    QIcon arrow;
    const QPixmap normal = *backArrowIcon();
    arrow.addPixmap(normal, QIcon::Normal, QIcon::Off);
    arrow.addPixmap(*backArrowActiveIcon(), QIcon::Active, QIcon::Off);
    arrow.addPixmap(*backArrowDisabledIcon(), QIcon::Disabled, QIcon::Off);
    d->headerBack->setIcon(arrow);
    if (!normal.isNull())
        d->headerBack->setIconSize(normal.size());

    auto* headerRow = new QHBoxLayout(header);
    headerRow->setSpacing(0);
    headerRow->setContentsMargins(8, 8, 8, 8);
    headerRow->addWidget(d->headerBack, 0);
    headerRow->addSpacing(6);
    headerRow->addWidget(d->titleLabel, 100);
    d->headerRow = headerRow;

    QFrame* main = mainFrame();
    d->stack = new Q3WidgetStack(main, "wizard-widget-stack");
    QFrame* buttons = buttonFrame();
    d->backButton = new QPushButton(tr("Back"), buttons);
    d->backButton->setObjectName(QStringLiteral("wizard-back2"));
    d->nextButton = new QPushButton(tr("Next"), buttons);
    d->nextButton->setObjectName(QStringLiteral("wizard-next"));
    d->nextButton->setDefault(true);
    d->finishButton = new QPushButton(tr("Finish"), buttons);
    d->finishButton->setObjectName(QStringLiteral("wizard-finish"));
    d->cancelButton = new QPushButton(tr("Cancel"), buttons);
    d->cancelButton->setObjectName(QStringLiteral("wizard-cancel"));

    // The button frame's own row, respaced for the wizard.
    auto* row = qobject_cast<QBoxLayout*>(buttons->layout());
    row->setSpacing(12);
    row->setContentsMargins(10, 10, 10, 10);
    // The stretch pushes the buttons to the right end of the row.
    row->addStretch(100);
    row->addWidget(d->backButton, 0);
    row->addWidget(d->nextButton, 0);
    row->addWidget(d->finishButton, 0);
    row->addWidget(d->cancelButton, 0);

    connect(d->headerBack, &QToolButton::clicked, this, &RezovoWizard::back);
    connect(d->backButton, &QPushButton::clicked, this, &RezovoWizard::back);
    connect(d->nextButton, &QPushButton::clicked, this, &RezovoWizard::next);
    connect(d->finishButton, &QPushButton::clicked, this, &RezovoWizard::accept);
    connect(d->cancelButton, &QPushButton::clicked, this, &RezovoWizard::reject);
    // Alt+Left and Alt+Right call the same slots as the buttons, so each key is enabled and
    // disabled together with its button.
    d->accel = new Q3Accel(this, "arrow-key accel");
    d->backAccelId = d->accel->insertItem(QKeySequence(Qt::ALT | Qt::Key_Left));
    d->nextAccelId = d->accel->insertItem(QKeySequence(Qt::ALT | Qt::Key_Right));
    d->accel->connectItem(d->backAccelId, this, SLOT(back()));
    d->accel->connectItem(d->nextAccelId, this, SLOT(next()));

    auto* mainBox = new QVBoxLayout(main);
    mainBox->setContentsMargins(0, 0, 0, 0);
    mainBox->setSpacing(0);
    mainBox->addWidget(d->stack, 10);
    // Lets eventFilter notice pages that leave the stack without removePage, such as one deleted
    // elsewhere.
    d->stack->installEventFilter(this);
}

RezovoWizard::~RezovoWizard()
{
    // The stack is a child of the main frame and is still there when d goes, so its events must
    // stop reaching eventFilter first.
    d->stack->removeEventFilter(this);
    delete d;
    d = nullptr;
}

// Returns the list's own record, or null for a null or unknown widget. addPage and insertPage
// refuse duplicates, so the direction of the search does not matter. The pointer is good until the
// page is removed.
RezovoWizardPrivate::Page* RezovoWizard::findPage(QWidget* widget) const
{
    if (!widget)
        return nullptr;
    for (int index = int(d->pages.size()) - 1; index >= 0; --index) {
        if (d->pages.at(index)->widget == widget)
            return d->pages.at(index);
    }
    return nullptr;
}

int RezovoWizard::indexOf(QWidget* widget) const
{
    for (int index = 0; index < d->pages.size(); ++index) {
        if (d->pages.at(index)->widget == widget)
            return index;
    }
    return -1;
}

// With page 0 appropriate and page 1 not, index 2 still gives true because of page 0, while index
// 0 gives false. Back is thus off when it would have nowhere to go.
bool RezovoWizard::earlierAppropriate(int index) const
{
    for (int earlier = index - 1; earlier >= 0; --earlier) {
        if (d->pages.at(earlier)->appropriate)
            return true;
    }
    return false;
}

void RezovoWizard::setBackState(bool enabled)
{
    d->headerBack->setEnabled(enabled);
    d->backButton->setEnabled(enabled);
    d->accel->setItemEnabled(d->backAccelId, enabled);
}

void RezovoWizard::addPage(QWidget* widget, const QString& title)
{
    if (!widget || findPage(widget))
        return;
    // The former last page now has a successor, so its Next is turned on, even if setNextEnabled
    // had turned it off.
    if (!d->pages.isEmpty())
        d->pages.last()->nextEnabled = true;
    auto* record = new RezovoWizardPrivate::Page;
    record->widget = widget;
    record->object = widget;
    record->title = title;
    record->nextEnabled = true;
    record->backEnabled = !d->pages.isEmpty();
    d->pages.append(record);
    d->stack->addWidget(widget, int(d->pages.size()) - 1);
}

void RezovoWizard::insertPage(QWidget* widget, const QString& title, int index)
{
    if (!widget || findPage(widget))
        return;
    // Out of range means append: with 3 pages, both -1 and 7 become 3.
    if (index < 0 || index > d->pages.size())
        index = int(d->pages.size());
    auto* record = new RezovoWizardPrivate::Page;
    record->widget = widget;
    record->object = widget;
    record->title = title;
    if (index < d->pages.size()) {
        record->nextEnabled = true;
    } else if (!d->pages.isEmpty()) {
        d->pages.last()->nextEnabled = true;
    }
    record->backEnabled = index > 0;
    d->pages.insert(index, record);
    d->stack->addWidget(widget, index);
}

void RezovoWizard::removePage(QWidget* widget)
{
    const int index = indexOf(widget);
    if (index < 0)
        return;
    const bool wasCurrent = d->current && d->current->widget == widget;
    // The record leaves the list before the widget leaves the stack, so that a child event caused
    // by that finds no match in eventFilter and the record is not deleted twice.
    RezovoWizardPrivate::Page* record = d->pages.takeAt(index);
    if (wasCurrent)
        d->current = nullptr;
    delete record;
    d->stack->removeWidget(widget);
    // Removing page 2 shows page 1; removing page 0 shows the page that moved up into its place.
    if (wasCurrent && !d->pages.isEmpty())
        showPage(d->pages.at(qMax(0, index - 1))->widget);
    else if (wasCurrent)
        updateTitle();
}

// A widget without a record leaves the current page as it is, yet title and buttons are refreshed
// and selected goes out with an empty title. updateTitle has to come before updateState, which
// tests which buttons updateButtons left showing.
void RezovoWizard::showPage(QWidget* widget)
{
    RezovoWizardPrivate::Page* found = findPage(widget);
    if (found) {
        const int index = indexOf(widget);
        // These are starting values; updateTitle and updateState below apply the page's own flags
        // to them.
        setBackState(index > 0 && earlierAppropriate(index));
        d->nextButton->setEnabled(true);
        d->nextButton->show();
        d->accel->setItemEnabled(d->nextAccelId, true);
        d->stack->raiseWidget(widget);
        d->current = found;
    }
    updateTitle();
    updateState();
    emit selected(found ? found->title : QString());
}

bool RezovoWizard::appropriate(QWidget* widget) const
{
    RezovoWizardPrivate::Page* record = findPage(widget);
    return record ? record->appropriate : true;
}

void RezovoWizard::setAppropriate(QWidget* widget, bool appropriate)
{
    if (RezovoWizardPrivate::Page* record = findPage(widget)) {
        record->appropriate = appropriate;
        updateState();
    }
}

// updateState works on the current page, so this flag set on another page takes effect when that
// page is shown.
void RezovoWizard::setBackEnabled(QWidget* widget, bool enabled)
{
    if (RezovoWizardPrivate::Page* record = findPage(widget)) {
        record->backEnabled = enabled;
        updateState();
    }
}

void RezovoWizard::setNextEnabled(QWidget* widget, bool enabled)
{
    if (RezovoWizardPrivate::Page* record = findPage(widget)) {
        record->nextEnabled = enabled;
        updateState();
    }
}

void RezovoWizard::setFinishEnabled(QWidget* widget, bool enabled)
{
    if (RezovoWizardPrivate::Page* record = findPage(widget)) {
        record->finishEnabled = enabled;
        updateState();
    }
}

void RezovoWizard::setFinish(QWidget*, bool) {}

// Takes the first appropriate page after the current one: from page 0, with page 1 not
// appropriate, it goes to page 2. When none follows it takes the very next page anyway, and on the
// last of 3 pages min(3, 2) = 2 shows that page again. Without a current page the search starts at
// 1; without pages the target is min(1, -1) = -1 and nothing happens.
void RezovoWizard::next()
{
    int candidate = 1;
    if (d->current)
        candidate = indexOf(d->current->widget) + 1;
    int target = -1;
    for (int index = candidate; index < d->pages.size(); ++index) {
        if (appropriate(d->pages.at(index)->widget)) {
            target = index;
            break;
        }
    }
    if (target < 0)
        target = qMin(candidate, int(d->pages.size()) - 1);
    if (target < 0)
        return;
    showPage(d->pages.at(target)->widget);
}

// Unlike next, this has no fallback: when no earlier page is appropriate, the current one stays.
void RezovoWizard::back()
{
    if (d->pages.isEmpty() || !d->current)
        return;
    const int index = indexOf(d->current->widget);
    if (index <= 0)
        return;
    for (int earlier = index - 1; earlier >= 0; --earlier) {
        if (appropriate(d->pages.at(earlier)->widget)) {
            showPage(d->pages.at(earlier)->widget);
            return;
        }
    }
}

void RezovoWizard::updateTitle()
{
    d->titleLabel->setText(d->current ? d->current->title : QString());
    updateButtons();
}

// Chooses the visible buttons from the flags and the position. Once a page before the last has
// finishEnabled, each page but the last shows Finish, with Next beside it while its own
// nextEnabled holds. Otherwise a page before the last shows Next at most, and the last shows
// Finish, which updateState disables while the page's flag is off.
void RezovoWizard::updateButtons()
{
    RezovoWizardPrivate::Page* current = d->current;
    if (!current)
        return;
    const int count = int(d->pages.size());
    const int index = indexOf(current->widget);
    const bool isLast = index == count - 1;
    bool earlierFinish = false;
    // The loop takes in the current page unless that is the last, so the branch on
    // current->finishEnabled below is reached on the last page alone.
    for (int page = 0; page < count - 1; ++page) {
        if (d->pages.at(page)->finishEnabled)
            earlierFinish = true;
    }
    bool showNext;
    bool showFinish;
    if (earlierFinish && !isLast) {
        showNext = current->nextEnabled;
        showFinish = true;
    } else if (current->finishEnabled) {
        showNext = false;
        showFinish = true;
    } else if (!isLast) {
        showNext = current->nextEnabled;
        showFinish = false;
    } else {
        showNext = false;
        showFinish = true;
    }
    // With 4 pages, page 2 ends the wizard when page 3 is not appropriate: Finish replaces Next,
    // whatever was chosen above.
    if (count >= 2 && index == count - 2 && !d->pages.last()->appropriate) {
        showNext = false;
        showFinish = true;
    }
    d->nextButton->setVisible(showNext);
    d->finishButton->setVisible(showFinish);
    // Return presses Next, or Finish when there is no Next to press.
    d->finishButton->setDefault(!showNext && showFinish);
    d->nextButton->setDefault(showNext || !showFinish);
    d->cancelButton->setVisible(true);
}

void RezovoWizard::updateState()
{
    RezovoWizardPrivate::Page* current = d->current;
    if (!current)
        return;
    const int index = indexOf(current->widget);
    // Back needs both the page's own flag and an earlier page to go to.
    setBackState(current->backEnabled && earlierAppropriate(index));
    d->nextButton->setEnabled(current->nextEnabled);
    d->accel->setItemEnabled(d->nextAccelId, current->nextEnabled);
    d->finishButton->setEnabled(current->finishEnabled);
    // isVisibleTo also answers before the wizard is on screen, when isVisible would be false. An
    // enabled but hidden button calls for a new choice of buttons; updateTitle does not call back
    // here, so there is no loop.
    if ((current->finishEnabled && !d->finishButton->isVisibleTo(this)) ||
        (current->nextEnabled && !d->nextButton->isVisibleTo(this)))
        updateTitle();
}

QWidget* RezovoWizard::page(int index) const
{
    if (index < 0 || index >= d->pages.size())
        return nullptr;
    return d->pages.at(index)->widget;
}

QWidget* RezovoWizard::visibleWidget() const
{
    return d->stack->visibleWidget();
}

QStringList RezovoWizard::pageTitles() const
{
    QStringList titles;
    for (const RezovoWizardPrivate::Page* record : d->pages)
        titles << record->title;
    return titles;
}

void RezovoWizard::setPageTitle(QWidget* widget, const QString& title)
{
    RezovoWizardPrivate::Page* record = findPage(widget);
    if (!record)
        return;
    record->title = title;
    if (record == d->current)
        d->titleLabel->setText(title);
}

void RezovoWizard::addHeaderWidget(QWidget* widget)
{
    // The widget lands to the right of the title, whose stretch of 100 takes the spare width.
    if (widget)
        d->headerRow->addWidget(widget, 0);
}

void RezovoWizard::showEvent(QShowEvent* event)
{
    // A page chosen through showPage before the first show is kept.
    if (!d->current && !d->pages.isEmpty())
        showPage(d->pages.first()->widget);
    RezovoDialog::showEvent(event);
}

bool RezovoWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (d && watched == d->stack && event->type() == QEvent::ChildRemoved) {
        // The child may be half destroyed: compared as an object, never cast.
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        int index = -1;
        for (int page = 0; page < d->pages.size() && child; ++page) {
            if (d->pages.at(page)->object == child) {
                index = page;
                break;
            }
        }
        if (index >= 0) {
            // Compared before the record is deleted, since d->current would dangle afterwards. The
            // neighbour shown next is chosen as in removePage.
            const bool wasCurrent = d->current == d->pages.at(index);
            delete d->pages.takeAt(index);
            if (wasCurrent) {
                d->current = nullptr;
                if (!d->pages.isEmpty())
                    showPage(d->pages.at(qMax(0, index - 1))->widget);
            }
        }
    }
    return RezovoDialog::eventFilter(watched, event);
}
