/*
 * Shows a project's possible dependencies as rows that can be ticked and put in order, then turns
 * them back into one stored string. loadValue() finds the project and configuration and fills the
 * list through refresh() and fillList(), while dependencyEntries() decides which rows there are
 * and how they start. From then on the rows hold the edits, ticks in their boxes and order in
 * their sort ranks, until storeValue() reads them. The labels and the list must exist before
 * loadValue() runs, so buildEditor() has to come first.
 */
#include "ProjectDependencyEditor.h"

#include "DependencyList.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/options/ProjectPropertyValue.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

ProjectDependencyEditor::ProjectDependencyEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setupDialog(false);
}

void ProjectDependencyEditor::buildEditor(QGridLayout* grid, int row)
{
    QWidget* frame = mainFrame();
    grid->addWidget(new QLabel(QStringLiteral("Project:"), frame), row, 0, Qt::AlignLeft);
    projectLabel = new QLabel(frame);
    grid->addWidget(projectLabel, row, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Configuration:"), frame), row + 1, 0, Qt::AlignLeft);
    configurationLabel = new QLabel(frame);
    grid->addWidget(configurationLabel, row + 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Dependencies:"), frame), row + 2, 0, 1, 2);

    list = new RezovoListView(frame, "dependencies");
    list->addColumn(QStringLiteral("Dependencies"), 450);
    list->header()->hide();
    list->setAllColumnsShowFocus(true);
    list->setFixedWidth(450);
    list->setMinimumHeight(200);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSorting(0, true);
    list->setFocus();
    grid->addWidget(list, row + 3, 0, 1, 2);

    auto* buttons = new QWidget(frame);
    auto* box = new QHBoxLayout(buttons);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addStretch();
    upButton = new QPushButton(QStringLiteral("Move &Up"), buttons);
    downButton = new QPushButton(QStringLiteral("Move &Down"), buttons);
    box->addWidget(upButton);
    box->addSpacing(10);
    box->addWidget(downButton);
    grid->addWidget(buttons, row + 4, 0, 1, 2);
    for (int r = row; r <= row + 4; ++r)
        grid->setRowStretch(r, 0);

    connect(upButton, &QPushButton::clicked, this, &ProjectDependencyEditor::buildEarlier);
    connect(downButton, &QPushButton::clicked, this, &ProjectDependencyEditor::buildLater);
    connect(list, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this,
            &ProjectDependencyEditor::doubleClicked);
    // Space shares the toggle of a double click. A click on the box must not be sent there too, as
    // a second flip would undo the first.
    connect(list, &Q3ListView::spacePressed, this, &ProjectDependencyEditor::doubleClicked);
    // The list takes Return from the dialog's default button.
    connect(list, &Q3ListView::returnPressed, this, &ProjectDependencyEditor::accept);
    // The list has already flipped the box it reports.
    connect(list, &RezovoListView::checkboxClicked, this, [](Q3ListViewItem* item) {
        if (item)
            item->repaint();
    });
    connect(list, QOverload<>::of(&Q3ListView::selectionChanged), this, &ProjectDependencyEditor::updateButtons);
    // The filter sees the list's key presses before the list does, which lets eventFilter() claim
    // Alt+Up and Alt+Down.
    list->installEventFilter(this);
}

// A value that is null or not a ProjectPropertyValue leaves project null, both labels blank and
// the list empty.
void ProjectDependencyEditor::loadValue(PropertyValue* value)
{
    PropertyEditor::loadValue(value);
    auto* projectValue = dynamic_cast<ProjectPropertyValue*>(value);
    project = projectValue ? projectValue->element() : nullptr;
    projectLabel->setText(project ? project->name() : QString());
    // Set this before refresh(): the label's text is also where refresh() reads the configuration
    // from.
    configurationLabel->setText(projectValue ? projectValue->configuration() : QString());
    list->clear();
    if (project && project->isProject())
        refresh();
    else
        updateButtons();
}

void ProjectDependencyEditor::refresh()
{
    fillList(configurationLabel->text());
    list->sort();
    updateButtons();
}

// Rows are appended after the last one, so they start in the order dependencyEntries() gives. A
// placeholder row gets no icon and no check box, and for that reason doubleClicked() and move()
// leave it alone.
void ProjectDependencyEditor::fillList(const QString& configuration)
{
    const QString value = m_value ? m_value->value() : QString();
    int number = 0;
    for (const DependencyEntry& entry : dependencyEntries(project, value, configuration)) {
        auto* item = new RezovoListViewItem(list, list->lastItem(), entry.text);
        if (entry.kind != DependencyEntry::Placeholder) {
            item->setPixmap(0, *projectIcon());
            item->setCheckable(true);
        }
        item->setChecked(entry.ticked);
        item->setEnabled(entry.enabled);
        // Ranks run 0, 1, 2 and so on without gaps. move() depends on this, as it finds the
        // neighbour by looking for a rank exactly one away.
        item->setSortRank(number++);
    }
}

void ProjectDependencyEditor::doubleClicked(Q3ListViewItem* at)
{
    auto* item = dynamic_cast<RezovoListViewItem*>(at);
    if (!item || !item->isCheckable())
        return;
    item->setChecked(!item->isChecked());
    item->repaint();
}

void ProjectDependencyEditor::buildEarlier()
{
    move(-1);
}

void ProjectDependencyEditor::buildLater()
{
    move(1);
}

// Swaps the ranks of the current row and its neighbour, then sorts again. At either end there is
// no neighbour and the order stays as it is.
void ProjectDependencyEditor::move(int direction)
{
    auto* item = dynamic_cast<RezovoListViewItem*>(list->currentItem());
    Q3ListViewItem* neighbour = item ? (direction < 0 ? item->itemAbove() : item->itemBelow()) : nullptr;
    if (item && item->isCheckable() && neighbour) {
        // With ranks 0, 1, 2, moving the last row up gives it rank 1; the loop then finds the
        // other row with rank 1 and gives it the freed rank 2. The test against item matters,
        // since both hold rank 1 at that moment.
        const int number = item->number();
        item->setSortRank(number + direction);
        for (Q3ListViewItem* at = list->firstChild(); at; at = at->nextSibling()) {
            auto* other = dynamic_cast<RezovoListViewItem*>(at);
            if (!other)
                break;
            if (other != item && other->number() == number + direction) {
                other->setSortRank(number);
                break;
            }
        }
        list->sort();
        list->ensureItemVisible(item);
    }
    updateButtons();
}

// Runs after a selection change, a refill and a move, because each can change whether the selected
// row has a neighbour. Without a selection both buttons are off.
void ProjectDependencyEditor::updateButtons()
{
    Q3ListViewItem* item = list->selectedItem();
    upButton->setEnabled(item && item->itemAbove());
    downButton->setEnabled(item && item->itemBelow());
}

bool ProjectDependencyEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The match is exact, so Alt+Shift+Up goes on to the base class. Returning true keeps a
        // handled key from also moving the list's current row.
        if (key->modifiers() == Qt::AltModifier) {
            if (key->key() == Qt::Key_Up) {
                buildEarlier();
                return true;
            }
            if (key->key() == Qt::Key_Down) {
                buildLater();
                return true;
            }
        }
    }
    return PropertyEditor::eventFilter(watched, event);
}

// Each row passes on its rank, tick and text, and storeDependencies() builds the string from them.
// A row of another type still takes a place, as rank -1, unticked and without text.
QString ProjectDependencyEditor::storeValue()
{
    std::vector<NumberedTick> rows;
    for (Q3ListViewItem* at = list->firstChild(); at; at = at->nextSibling()) {
        if (auto* item = dynamic_cast<RezovoListViewItem*>(at))
            rows.push_back(NumberedTick{item->number(), item->isChecked(), item->text(0)});
        else
            rows.push_back(NumberedTick{-1, false, QString()});
    }
    return storeDependencies(rows);
}
