#pragma once

// The modal source-control dialogs: the operation dialog that picks the
// files of one operation and takes its comment, the login dialog of the
// current provider, the branch dialog and the choice for a local file that
// differs.

#include "app/services/SourceControlTypes.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoDialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class Q3ListViewItem;
class RezovoComboBoxQt4;
class RezovoLineEdit;
class RezovoListView;

class SourceCodeControlMultiDialogCheckBoxItem : public RezovoListViewItem {
public:
    SourceCodeControlMultiDialogCheckBoxItem(RezovoListView* list, const SourceControlItemRow& row,
                                             const QString& repositoryPath);

    const SourceControlItemRow& row() const { return m_row; }
    bool isChecked() const;
    void setChecked(bool checked);
    QPixmap decorationPixmap() const override;

private:
    SourceControlItemRow m_row;
};

class SourceCodeControlMultiDialog : public RezovoDialog {
    Q_OBJECT

public:
    SourceCodeControlMultiDialog(QWidget* parent, int operation, bool offerShowNextTime);

    RezovoListView* fileList() const { return m_list; }
    RezovoLineEdit* commentEdit() const { return m_comment; }
    QCheckBox* showNextTimeBox() const { return m_showNextTime; }
    // Simplified white space; a null text when only blanks were entered.
    QString comment() const;
    // The relative paths of the checked rows, in row order.
    QStringList checkedPaths() const;

public slots:
    void doubleClicked(Q3ListViewItem* item, const QPoint& point, int column);

private:
    RezovoLineEdit* m_comment = nullptr;
    RezovoListView* m_list = nullptr;
    QCheckBox* m_showNextTime = nullptr;
};

class SourceCodeControlSettingsDialog : public RezovoDialog {
    Q_OBJECT

public:
    SourceCodeControlSettingsDialog(QWidget* parent, const SourceControlCredentials& credentials,
                                    const QString& providerName);

    RezovoLineEdit* userNameEdit() const { return m_user; }
    RezovoLineEdit* passwordEdit() const { return m_password; }

private:
    RezovoLineEdit* m_user;
    RezovoLineEdit* m_password;
};

// Does all its provider work on acceptance; run it inside an exclusive
// provider access.
class SourceCodeControlSwitchBranchDialog : public RezovoDialog {
    Q_OBJECT

public:
    explicit SourceCodeControlSwitchBranchDialog(QWidget* parent);

    QLabel* currentBranchLabel() const { return m_current; }
    RezovoComboBoxQt4* branchCombo() const { return m_branches; }
    RezovoLineEdit* newBranchEdit() const { return m_newBranch; }
    QCheckBox* deleteBox() const { return m_delete; }

public slots:
    void accept() override;

private:
    QLabel* m_current;
    RezovoComboBoxQt4* m_branches;
    RezovoLineEdit* m_newBranch;
    QCheckBox* m_delete;
};

class SourceCodeControlDifferentDialog : public RezovoDialog {
    Q_OBJECT

public:
    SourceCodeControlDifferentDialog(QWidget* parent, const QString& header, const QString& message, bool offerMerge);

    int choice() const;
    bool applyToAll() const;
    QButtonGroup* choices() const { return m_group; }
    QCheckBox* applyToAllBox() const { return m_applyToAll; }

private:
    QButtonGroup* m_group;
    QCheckBox* m_applyToAll;
};
