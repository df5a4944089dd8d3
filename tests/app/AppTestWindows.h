#pragma once

// Main windows of the tests that record what is asked of them.

#include "app/mainwindow/PlainRezovoWindow.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace windowtest {

// Records what the application object asks of the window.
class RecordingWindow : public PlainRezovoWindow {
    Q_OBJECT
public:
    using RezovoWindow::openFile;

public slots:
    void helpHelpClicked() { ++helps; }
    void windowCloseFocused() override { ++closes; }
    Edit* openFile(const Path& filename)
    {
        opened.append(filename.toString());
        return nullptr;
    }

public:
    int helps = 0;
    int closes = 0;
    QStringList opened;
};

// The bookmarks window's slots, recording their calls.
class BookmarksDouble : public QWidget {
    Q_OBJECT
public slots:
    void nextBookmark() { calls.append(QStringLiteral("next")); }
    void prevBookmark() { calls.append(QStringLiteral("prevBookmark")); }
    void firstBookmark() { calls.append(QStringLiteral("firstBookmark")); }
    void lastBookmark() { calls.append(QStringLiteral("lastBookmark")); }
    void clearAllBookmarks() { calls.append(QStringLiteral("clearAllBookmarks")); }
    void nextBookmarkInDocument() { calls.append(QStringLiteral("nextBookmarkInDocument")); }
    void prevBookmarkInDocument() { calls.append(QStringLiteral("prevBookmarkInDocument")); }
    void firstBookmarkInDocument() { calls.append(QStringLiteral("firstBookmarkInDocument")); }
    void lastBookmarkInDocument() { calls.append(QStringLiteral("lastBookmarkInDocument")); }
    void clearAllBookmarksInDocument() { calls.append(QStringLiteral("clearAllBookmarksInDocument")); }
    void clearBookmark() { calls.append(QStringLiteral("clearBookmark")); }
    void dropBookmark1() { calls.append(QStringLiteral("drop1")); }
    void goToBookmark1() { calls.append(QStringLiteral("goTo1")); }
    void dropBookmark2() { calls.append(QStringLiteral("drop2")); }
    void goToBookmark2() { calls.append(QStringLiteral("goTo2")); }
    void dropBookmark3() { calls.append(QStringLiteral("drop3")); }
    void goToBookmark3() { calls.append(QStringLiteral("goTo3")); }
    void dropBookmark4() { calls.append(QStringLiteral("drop4")); }
    void goToBookmark4() { calls.append(QStringLiteral("goTo4")); }
    void dropBookmark5() { calls.append(QStringLiteral("drop5")); }
    void goToBookmark5() { calls.append(QStringLiteral("goTo5")); }
    void dropBookmark6() { calls.append(QStringLiteral("drop6")); }
    void goToBookmark6() { calls.append(QStringLiteral("goTo6")); }
    void dropBookmark7() { calls.append(QStringLiteral("drop7")); }
    void goToBookmark7() { calls.append(QStringLiteral("goTo7")); }
    void dropBookmark8() { calls.append(QStringLiteral("drop8")); }
    void goToBookmark8() { calls.append(QStringLiteral("goTo8")); }
    void dropBookmark9() { calls.append(QStringLiteral("drop9")); }
    void goToBookmark9() { calls.append(QStringLiteral("goTo9")); }
    void editorLinesChanged(const Path& path, int line, int delta)
    {
        (void)path;
        calls.append(QStringLiteral("lines %1 %2").arg(line).arg(delta));
    }

public:
    QStringList calls;
};

// A widget with two of the slots the proxies deliver.
class SlotHolder : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

public slots:
    void commentSelection() { calls.append(QStringLiteral("commentSelection")); }
    void cutLinesAppend() { calls.append(QStringLiteral("cutLinesAppend")); }

public:
    QStringList calls;
};

// Records the build kinds, closes and shared commands the actions run.
class BuildRecordingWindow : public PlainRezovoWindow {
    Q_OBJECT
public:
    using RezovoWindow::build;

public slots:
    bool build(int kind)
    {
        kinds.append(kind);
        return true;
    }
    void windowCloseFocused() override { ++closes; }
    void editorNextClicked() override { ++nexts; }
    void toolOptionsClicked() { ++options; }

public:
    QList<int> kinds;
    int closes = 0;
    int nexts = 0;
    int options = 0;
};

} // namespace windowtest
