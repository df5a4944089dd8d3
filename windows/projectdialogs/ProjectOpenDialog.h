#pragma once

// ProjectOpenDialog: opens a file by typing part of its name: the places of
// the virtual file store on the left, the current location's entries on the
// right narrowed as the user types. ProjectOpenItem is one of its rows.

#include "windows/search/core/VirtualStore.h"

#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoDialog.h"

#include <QFileInfo>

#include <vector>

class QSplitter;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class RezovoFrame;
class RezovoListView;
class SearchBox;

class ProjectOpenItem : public RezovoListViewItem {
public:
    ProjectOpenItem(Q3ListView* parent, const QFileInfo& file);

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;

    QFileInfo file;
    QString displayName;
    QString hiddenText;

private:
    // Made on first paint: a location of thousands of files costs no icon
    // look-up for rows never shown.
    mutable QPixmap m_image;
    mutable bool m_imageMade = false;
};

class ProjectOpenDialog : public RezovoDialog {
    Q_OBJECT
public:
    ProjectOpenDialog(QWidget* parent, int place);
    ProjectOpenDialog(QWidget* parent, const QDir& directory);
    ~ProjectOpenDialog() override;

    void showLocation(const VirtualLocation& location);

    VirtualStore& store() { return m_store; }
    RezovoListView* fileList = nullptr;
    SearchBox* searchBox = nullptr;
    QToolButton* backButton = nullptr;
    QToolButton* forwardButton = nullptr;
    QSplitter* splitter = nullptr;
    RezovoFrame* placesFrame = nullptr;
    QVBoxLayout* placesLayout = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    QString namePart;
    QString extensionPart;

public slots:
    void headerClicked(int column);
    void selectionChanged();
    void forwardToFilesInSolution();
    void forwardToFilesInProject();
    void forwardToMyProjects();
    void refreshVisuals();
    void textChanged(const QString& text);
    void openFile();

private:
    void build();
    void addPlace(const QString& text, const QPixmap* image, QObject* receiver, const char* slot);
    void rebuildRows();

    struct Row {
        ProjectOpenItem* item;
        QString entryText;
    };

    VirtualStore m_store;
    // One row per entry of the current location, made when the location
    // changes; a keystroke only hides and shows them.
    std::vector<Row> m_rows;
    bool m_rowsStale = true;
};
