#pragma once

// The parts of a window group that the user clicks besides its header: the
// tab buttons of tool windows and documents, the flat document buttons of the
// all-files menu, and the actions that bind an entry to one tool window or
// one file.

#include "gui/commands/RezovoToolButton.h"

#include "qtx/q3/Q3Action.h"

#include <QFileInfo>
#include <QPointer>
#include <QToolButton>

class WindowGroupButton : public RezovoToolButton {
    Q_OBJECT
public:
    WindowGroupButton(QWidget* window, QWidget* parent, const char* name = nullptr);
    ~WindowGroupButton() override;

    QWidget* window() const { return windowPointer; }

protected:
    // A press raises and focuses the window and goes on to the group, as do
    // releases, double clicks and moves (dragging).
    bool event(QEvent* event) override;

private:
    QPointer<QWidget> windowPointer;
};

// A flat button of the all-files menu standing for one document.
class WindowButton : public QToolButton {
    Q_OBJECT
public:
    WindowButton(QWidget* document, QWidget* window, QWidget* parent, const char* name = nullptr);
    ~WindowButton() override;

    QWidget* window() const { return windowPointer; }
    QSize sizeHint() const override;

private:
    QPointer<QWidget> windowPointer;
};

// Shows, focuses, hides or toggles one tool window through the main window.
class WindowAction : public Q3Action {
    Q_OBJECT
public:
    WindowAction(QObject* parent, QWidget* window, const char* name = nullptr);
    ~WindowAction() override;

    QWidget* window() const { return windowPointer; }

public slots:
    void show();
    void focus();
    void hide();
    void toggle();
    void toggle(bool on);

private:
    QPointer<QWidget> windowPointer;
};

// Opens one file through the main window.
class FileAction : public Q3Action {
    Q_OBJECT
public:
    FileAction(QObject* parent, const QFileInfo& file, const char* name = nullptr);
    ~FileAction() override;

    const QFileInfo& file() const { return fileInfo; }

public slots:
    void openWithTextEditor();
    void open();

private:
    QFileInfo fileInfo;
};
