#pragma once

// The file-system location entry: FileMatcher lists the folders and files
// that could complete a typed path; FileSelectorComboBox is a search-box entry
// with a "Browse" badge and a floating list of those matches;
// FileSystemLocationSelectorComboBox binds it to an option value, showing a
// project option's path in macro form ("$(ProjectDir)/src/main.c") and
// reading it back expanded.

#include "gui/style/RezovoFrame.h"
#include "gui/widgets/ChoiceNarrowingWidget.h"

#include <QString>

class PropertyValue;
class Q3ListBoxItem;
class RezovoLineEdit;
class RezovoListBox;
class SearchBox;

class FileMatcher : public MatchIterator {
public:
    enum { directoriesOnly = 1 };
    // The most entries one call lists; a huge folder is cut there.
    static constexpr int maximumMatches = 500;

    explicit FileMatcher(int matchMode) : mode(matchMode) {}

    // The entries of the text's folder whose names match its base name (up
    // to its first ".") followed by "*", or every entry when the text ends in
    // a separator; each as the folder's canonical path + "/" + name, sorted
    // by name. Hidden entries are left out; a missing folder lists nothing.
    QList<MatchEntry> match(const QString& text) override;

    int mode;
};

class FileSelectorComboBox : public RezovoFrame {
    Q_OBJECT
public:
    enum Mode { OpenFile = 0, Directory = 1, SaveFile = 2 };

    FileSelectorComboBox(int mode, QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~FileSelectorComboBox() override;

    // Shows the text without starting a match search and hides the list.
    virtual void setFileName(const QString& text);
    // The entry's text.
    virtual QString fileName();

    int mode() const { return m_mode; }
    // Set once the user typed in the entry or browsed to a location.
    bool isEdited() const { return m_edited; }
    RezovoLineEdit* lineEdit() const { return m_entry; }
    SearchBox* searchBox() const { return m_searchBox; }
    RezovoListBox* matchList() const { return m_matchList; }
    FileMatcher* matcher() const { return m_matcher; }

signals:
    void fileSelected();

public slots:
    void textChanged();
    void matchActivated(int index);
    void itemHighlighted(Q3ListBoxItem* item);
    void itemClicked(Q3ListBoxItem* item);
    void browse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setEntryText(const QString& text);
    void showMatchList();
    void moveCurrentMatch(int step);

    RezovoLineEdit* m_entry = nullptr;
    RezovoListBox* m_matchList = nullptr;
    SearchBox* m_searchBox = nullptr;
    FileMatcher* m_matcher = nullptr;
    int m_mode;
    bool m_edited = false;
};

class FileSystemLocationSelectorComboBox : public FileSelectorComboBox {
    Q_OBJECT
public:
    FileSystemLocationSelectorComboBox(PropertyValue* value, QWidget* parent = nullptr);

    // DirPath gives Directory, OutputFileName SaveFile, any other type OpenFile.
    static int modeForType(unsigned type);

    // For a project option, a path inside the directory of a replace macro
    // (the setting "Environment/Project Explorer/Filename Replace Macros",
    // then ProjectDir) is shown as "$(Name)/relative/path"; other paths are
    // normalised. Texts holding "$(" and other values are shown as given.
    void setFileName(const QString& text) override;
    // For a project option, the text with its macros expanded.
    QString fileName() override;

    PropertyValue* propertyValue() const { return m_value; }

private:
    PropertyValue* m_value;
};
