#pragma once

// The "Find in Files" dialog: collects the text, the scope and, for the
// folder scopes, the folder, the file patterns and the options, and hands
// the request to the find window.

#include "gui/widgets/RezovoDialog.h"

#include "qtx/FindParameters.h"

class FileSelectorComboBox;
class FindComboBox;
class PropertyHistoryComboBox;
class RezovoComboBoxQt4;

class FindFilesDialog : public RezovoDialog {
    Q_OBJECT
public:
    explicit FindFilesDialog(QWidget* parent);
    ~FindFilesDialog() override;

    void setFindText(const QString& text);
    void focusFindText();

    FindComboBox* findEntry() const { return m_findEntry; }
    RezovoComboBoxQt4* lookInList() const { return m_lookIn; }
    PropertyHistoryComboBox* fileTypeEntry() const { return m_fileTypes; }
    FileSelectorComboBox* folderEntry() const { return m_folder; }
    // The request the dialog would send.
    FindParameters request() const;

public slots:
    void accept() override;
    void contextChanged();
    void updateTitle();
    void findTextChanged(const QString& text);
    void toggleExtension() override;

private:
    FindComboBox* m_findEntry = nullptr;
    RezovoComboBoxQt4* m_lookIn = nullptr;
    PropertyHistoryComboBox* m_fileTypes = nullptr;
    FileSelectorComboBox* m_folder = nullptr;
};
