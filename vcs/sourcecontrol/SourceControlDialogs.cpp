/*
 * Builds the modal source-control dialogs and turns the user's input into plain values. Each
 * constructor lays out the widgets, and the caller runs the dialog and then reads the answers
 * through accessors. The operation dialog starts with an empty file list: its caller adds the
 * rows, and every row keeps a copy of its status data, which the path collection and the double
 * click read back. The branch dialog works differently, since it talks to the active provider
 * itself, once while being built and again on acceptance, holding the source-control mutex during
 * those calls.
 */
#include "SourceControlDialogs.h"

#include "PendingChangesWindow.h"

#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The low number is the id by which the constructors later fetch a button, as button(1) does to
// change the text of the accepting one.
const int kOk = 1 | RezovoDialog::DefaultButton | RezovoDialog::AcceptButton;
const int kCancel = 2 | RezovoDialog::EscapeButton | RezovoDialog::RejectButton;

// A check box at the left of the button row.
QCheckBox* addRowCheckBox(RezovoDialog* dialog, const QString& text)
{
    QFrame* frame = dialog->buttonFrame();
    auto* box = new QCheckBox(text, frame);
    // When the button frame has no box layout the cast gives null; the check box is then still
    // created and returned, but nobody positions it.
    if (auto* row = qobject_cast<QBoxLayout*>(frame->layout())) {
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(8);
        // The three indexes build on each other: spacing at 0, the box at 1, the stretch at 2.
        // Whatever the row already held moves behind the stretch and so stays at the right.
        row->insertSpacing(0, 8);
        row->insertWidget(1, box);
        row->insertStretch(2, 100);
    }
    return box;
}

// The grid of labelled fields in a vertical box in a horizontal main layout.
QGridLayout* fieldGrid(RezovoDialog* dialog)
{
    auto* main = new QHBoxLayout(dialog->mainFrame());
    main->setContentsMargins(20, 20, 20, 20);
    main->setSpacing(4);
    auto* box = new QVBoxLayout;
    main->addLayout(box);
    auto* grid = new QGridLayout;
    box->addLayout(grid);
    return grid;
}

// The label takes its parent from the field, so the field must be created before this call. Column
// 0 holds the label and column 1 the field.
QLabel* gridRow(QGridLayout* grid, int row, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return label;
}

} // namespace

// Passing the list's last item as the predecessor appends the row, so rows appear in the order in
// which they are created. The row data is copied, and the caller's list need not outlive the item.
SourceCodeControlMultiDialogCheckBoxItem::SourceCodeControlMultiDialogCheckBoxItem(RezovoListView* list,
                                                                                   const SourceControlItemRow& row,
                                                                                   const QString& repositoryPath)
    : RezovoListViewItem(list, list->lastItem(), sourceControlFileName(row.status.relativePath), row.status.statusText,
                         sourceControlShownPath(repositoryPath, row.status.relativePath)),
      m_row(row)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    // The starting tick comes from the row's visibleInExplorer flag; a row without it is left out
    // of checkedPaths() until the user ticks it.
    setChecked(row.visibleInExplorer);
    if (!row.status.icon.isNull())
        setPixmap(0, row.status.icon);
}

bool SourceCodeControlMultiDialogCheckBoxItem::isChecked() const
{
    return checkState(0) == Qt::Checked;
}

void SourceCodeControlMultiDialogCheckBoxItem::setChecked(bool checked)
{
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Worked out from the stored status at each call, not cached.
QPixmap SourceCodeControlMultiDialogCheckBoxItem::decorationPixmap() const
{
    return sourceControlStatusDecoration(m_row.status);
}

// The operation number selects the title, the text of the accepting button, the comment field and
// the double-click action. It is compared with plain operation values, so extra flag bits must be
// removed before the call.
SourceCodeControlMultiDialog::SourceCodeControlMultiDialog(QWidget* parent, int operation, bool offerShowNextTime)
    : RezovoDialog(parent, "SourceCodeControlMultiDialog", true, "Source Control Multi Dialog")
{
    const QString name = sourceControlOperationName(operation);
    setCaption(QStringLiteral("Source Control"));
    setHeaderTitle(QStringLiteral("Source Control ") + name);
    auto* box = new QVBoxLayout(mainFrame());
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(0);
    // For other operations m_comment stays null, and both the focus step below and comment() test
    // for that.
    if (operation == SourceControlCommitOperation || operation == SourceControlLockOperation) {
        auto* label = new QLabel(QStringLiteral("&Comment:"), mainFrame());
        m_comment = new RezovoLineEdit(mainFrame(), "check-in-comment:flat");
        m_comment->setBadgeText(QStringLiteral("Enter an optional comment"));
        box->addWidget(label);
        box->addWidget(m_comment);
        box->addSpacing(10);
        label->setBuddy(m_comment);
    }
    auto* filesLabel = new QLabel(QStringLiteral("Select &files:"), mainFrame());
    m_list = new RezovoListView(mainFrame(), "source-control-files");
    for (const char* column : {"Name", "Status", "Path"})
        m_list->addColumn(QString::fromLatin1(column));
    m_list->setAllColumnsShowFocus(true);
    m_list->setResizeMode(Q3ListView::LastColumn);
    // A negative column switches sorting off, which keeps the rows in insertion order.
    m_list->setSorting(-1);
    box->addWidget(filesLabel);
    box->addWidget(m_list);
    filesLabel->setBuddy(m_list);

    addButtons(kOk, kCancel);
    if (QPushButton* ok = button(1))
        ok->setText(name);
    // Without the offer m_showNextTime stays null, so users of showNextTimeBox() have to check it.
    if (offerShowNextTime) {
        m_showNextTime = addRowCheckBox(this, QStringLiteral("&Show this dialog next time"));
        m_showNextTime->setChecked(true);
    }
    // 263 is 256 + 4 + 2 + 1, a bit mask that enables the double click for operations 0, 1, 2 and
    // 8. For 8, 263 >> 8 is 1 and the test passes; for 3 it is 32, whose lowest bit is 0. The
    // range test comes first because shifting by a negative count or by 32 and more is undefined.
    if (operation >= 0 && operation < 32 && (263 >> operation) & 1)
        connect(m_list, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::doubleClicked), this,
                &SourceCodeControlMultiDialog::doubleClicked);
    if (m_comment)
        m_comment->setFocus();
}

// Line breaks and runs of blanks become single spaces, so "  fix   typo " gives "fix typo". A
// dialog without a comment field gives the same null text as a blank comment.
QString SourceCodeControlMultiDialog::comment() const
{
    if (!m_comment)
        return QString();
    const QString text = m_comment->text().simplified();
    return text.isEmpty() ? QString() : text;
}

QStringList SourceCodeControlMultiDialog::checkedPaths() const
{
    QStringList paths;
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling()) {
        // The unchecked cast relies on the list holding nothing but
        // SourceCodeControlMultiDialogCheckBoxItem rows; adding another item type would break it.
        auto* row = static_cast<SourceCodeControlMultiDialogCheckBoxItem*>(item);
        if (row->isChecked())
            paths << row->row().status.relativePath;
    }
    return paths;
}

void SourceCodeControlMultiDialog::doubleClicked(Q3ListViewItem* item, const QPoint&, int)
{
    // The checked cast also covers a null item, in which case nothing happens.
    if (auto* row = dynamic_cast<SourceCodeControlMultiDialogCheckBoxItem*>(item))
        services().projectExplorer()->compareWithRepository(row->row().status.relativePath, QString(""));
}

// The given credentials only fill the fields; the caller reads the edited values from the two line
// edits after acceptance.
SourceCodeControlSettingsDialog::SourceCodeControlSettingsDialog(QWidget* parent,
                                                                 const SourceControlCredentials& credentials,
                                                                 const QString& providerName)
    : RezovoDialog(parent, "SourceCodeControlSettingsDialog", true, "Source Code Control Settings Dialog")
{
    setCaption(QStringLiteral("Source Control"));
    setHeaderTitle(QStringLiteral("Configure %1 source control").arg(providerName));
    QGridLayout* grid = fieldGrid(this);
    m_user = new RezovoLineEdit(QString::fromStdString(credentials.userName), mainFrame(), "VCSLoginUserName:flat");
    m_password = new RezovoLineEdit(QString::fromStdString(credentials.password), mainFrame(), "VCSLoginPassword:flat");
    // Only the display is masked: text() still returns the password as typed.
    m_password->setEchoMode(QLineEdit::Password);
    gridRow(grid, 0, QStringLiteral("Username:"), m_user);
    gridRow(grid, 1, QStringLiteral("Password:"), m_password);
    addButtons(kOk, kCancel);
    if (QPushButton* ok = button(1))
        ok->setText(QStringLiteral("Login"));
    m_user->setFocus();
}

// Without an active provider the dialog still opens, with an empty label and no branches, and
// accept() then does no provider work.
SourceCodeControlSwitchBranchDialog::SourceCodeControlSwitchBranchDialog(QWidget* parent)
    : RezovoDialog(parent, "SourceCodeControlSettingsDialog", true, "Source Code Control Switch Branch Dialog")
{
    setCaption(QStringLiteral("Source Control"));
    setHeaderTitle(QStringLiteral("Switch Branch"));
    QString current;
    QStringList names;
    if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider()) {
        QMutexLocker lock(&sourceControl().mutex());
        std::list<const char*> list;
        // One call returns the current branch and fills the list with the existing ones. The names
        // arrive as bare pointers that are not freed here; they are copied into QStrings while the
        // lock is held, and null becomes an empty text.
        const char* branch = provider->branches(&list);
        current = QString::fromLocal8Bit(branch ? branch : "");
        for (const char* name : list)
            names << QString::fromLocal8Bit(name ? name : "");
    }
    QGridLayout* grid = fieldGrid(this);
    m_current = new QLabel(current, mainFrame());
    // Branch names come from the repository: never read as markup.
    m_current->setTextFormat(Qt::PlainText);
    m_branches = new RezovoComboBoxQt4(mainFrame());
    m_branches->addItems(names);
    // The first listed branch is preselected, whether or not it is the current one.
    m_branches->setCurrentIndex(names.isEmpty() ? -1 : 0);
    m_newBranch = new RezovoLineEdit(mainFrame());
    gridRow(grid, 0, QStringLiteral("Current Branch:"), m_current);
    gridRow(grid, 1, QStringLiteral("Existing Branch:"), m_branches);
    gridRow(grid, 2, QStringLiteral("Create New Branch:"), m_newBranch);
    addButtons(kOk, kCancel);
    if (QPushButton* ok = button(1))
        ok->setText(QStringLiteral("Switch"));
    m_delete = addRowCheckBox(this, QStringLiteral("&Delete Current Branch"));
}

// Works in a fixed order: optional deletion, optional creation, switch, then a check of the
// result. The base class accepts the dialog first, so a later failure shows a message but does not
// turn the acceptance into a cancel.
void SourceCodeControlSwitchBranchDialog::accept()
{
    RezovoDialog::accept();
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    if (!provider)
        return;
    QMutexLocker lock(&sourceControl().mutex());
    // A refused deletion ends the work before anything is created or switched. The lock is
    // released first so that the mutex is not held while the message is shown.
    if (m_delete->isChecked() && !provider->deleteBranch(m_current->text().toLocal8Bit().constData())) {
        lock.unlock();
        showSourceControlFailure(QStringLiteral("Delete branch failed"));
        return;
    }
    // A typed name wins over the combo box: with "feature" typed and "main" selected, "feature" is
    // created and becomes the target.
    QString target = m_newBranch->text();
    if (!target.isEmpty()) {
        provider->createBranch(target.toLocal8Bit().constData());
    } else {
        target = m_branches->currentText();
    }
    // With no target there is nothing to switch to, and the method ends without a message; a
    // requested deletion has already been done by then.
    if (target.isEmpty())
        return;
    provider->switchBranch(target.toLocal8Bit().constData());
    // Neither call reports a refusal: ask again which branch is current.
    std::list<const char*> list;
    const char* now = provider->branches(&list);
    // Only the returned name counts here, not the list. If the target is "feature" and the
    // provider still answers "main", the failure is shown; a null answer fails too, because the
    // target cannot be empty at this point.
    if (QString::fromLocal8Bit(now ? now : "") != target) {
        lock.unlock();
        showSourceControlFailure(QStringLiteral("Switch branch failed"));
    }
}

SourceCodeControlDifferentDialog::SourceCodeControlDifferentDialog(QWidget* parent, const QString& header,
                                                                   const QString& message, bool offerMerge)
    : RezovoDialog(parent, "SourceCodeControlDifferentDialog", true, "Source Control Different Dialog")
{
    setCaption(QStringLiteral("Source Control"));
    setHeaderTitle(header);
    auto* box = new QVBoxLayout(mainFrame());
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(4);
    box->addWidget(new QLabel(message, mainFrame()));
    auto* frame = new QFrame(mainFrame());
    frame->setFrameShape(QFrame::NoFrame);
    auto* radios = new QVBoxLayout(frame);
    m_group = new QButtonGroup(this);
    // The position in this list becomes the button id that choice() returns: 0 for Overwrite, 1
    // for Leave and 2 for the merge, which exists only when offered. Reordering the texts would
    // change the meaning of the number for callers.
    QStringList texts = {QStringLiteral("Overwrite"), QStringLiteral("Leave")};
    if (offerMerge)
        texts << QStringLiteral("Use Provider Merge");
    for (int id = 0; id < texts.size(); ++id) {
        auto* radio = new QRadioButton(texts[id], frame);
        m_group->addButton(radio, id);
        radios->addWidget(radio);
    }
    // The group is exclusive, so with one button checked from the start choice() does not return
    // -1.
    m_group->button(0)->setChecked(true);
    box->addWidget(frame);
    addButtons(kOk, kCancel, 0, 300);
    m_applyToAll = addRowCheckBox(this, QStringLiteral("&Apply to all subsequent files"));
}

int SourceCodeControlDifferentDialog::choice() const
{
    return m_group->checkedId();
}

// Reports the tick only; applying the choice to later files is up to the caller.
bool SourceCodeControlDifferentDialog::applyToAll() const
{
    return m_applyToAll->isChecked();
}
