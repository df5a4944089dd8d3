#pragma once

// WindowGroup: a dock area that holds tool windows and documents on a stack
// of pages, shows one at a time and offers the others behind tab buttons in
// its header. Groups record where each tool window lives per perspective in
// two internal settings and read them back when the perspective changes.

#include "gui/style/RezovoFrame.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

class EnvironmentPropertyValue;
class FlowLayout;
class QEvent;
class QHBoxLayout;
class QFrame;
class RezovoDockWindow;
class RezovoPopupMenu;
class RezovoToolButton;
class RezovoWidgetStack;
class WidgetStrip;
class WindowGroup;
class WindowGroupButton;

// Dragging windows between groups; the dragging code installs one handler
// for the process (none: groups never drag).
class WindowGroupDragHandler {
public:
    virtual ~WindowGroupDragHandler();
    // An event on a group or passed up to it by a tab button; true consumes.
    virtual bool groupEvent(WindowGroup* group, QEvent* event) = 0;
    // True while a window is being dragged.
    virtual bool isDragging() const = 0;
    // The tab button of a window closed during the drag: hidden now, deleted
    // when the drag ends.
    virtual void deleteAfterDrag(WindowGroupButton* button) = 0;
    // A tab button being destroyed leaves any list of the handler.
    virtual void forgetButton(WindowGroupButton* button) = 0;
};

class WindowGroup : public RezovoFrame {
    Q_OBJECT
public:
    // Raise modes.
    enum { Hide = 0, Show = 1, ShowCurrent = 2, ShowFocus = 3 };

    // flags is a raw window-flag word.
    WindowGroup(QWidget* parent, const char* name, const QString& title, unsigned flags = 0);
    ~WindowGroup() override;

    // Moves the window into this group and shows it by mode.
    void addWindow(QWidget* window, int mode);
    // 0 hide, 1 show, 2 show and make current, 3 also focus.
    void raiseWidget(QWidget* window, int mode);
    // Hides the window and forgets it.
    void removeWindow(QWidget* window);
    // The next (direction > 0) or previous open window becomes current.
    void activateNextWindow(int direction);

    QWidget* currentWindow() const;
    int indexOfOpenWindow(QWidget* window) const;
    // The open windows except the current one, in opening order.
    QList<QWidget*> otherWindows() const;
    bool holds(QWidget* window) const { return allWindowList.contains(window); }

    const QList<QWidget*>& allWindows() const { return allWindowList; }
    const QList<QWidget*>& openWindows() const { return openWindowList; }
    const QList<QWidget*>& documents() const { return documentList; }
    // The open windows, most recently raised first.
    const QList<QWidget*>& history() const { return historyList; }
    const QMap<QWidget*, RezovoToolButton*>& buttons() const { return buttonMap; }
    int documentButtonsMode() const { return buttonsMode; }
    QString contextStripName() const { return contextStrip; }

    void setAutoHide(bool autoHide);
    bool autoHide() const { return autoHideGroup; }

    void updateVisibility();
    void updateContextStrip();
    static void updateAllContextStrips();
    // Sets the tab or header button's texts and colours for the window.
    void updateButton(QWidget* window);

    // The header's parts.
    QFrame* heading() const { return dockHeading; }
    RezovoToolButton* headerButton() const { return headButton; }
    RezovoToolButton* optionsButton() const { return optsButton; }
    RezovoToolButton* closeButton() const { return closeBtn; }
    WidgetStrip* headerStrip() const { return headStrip; }
    WidgetStrip* contextStripWidget() const { return ctxStrip; }
    FlowLayout* documentButtonLayout() const { return documentFlow; }
    RezovoWidgetStack* stack() const { return pageStack; }
    RezovoPopupMenu* windowMenu() const { return windowPopup; }
    RezovoPopupMenu* allFilesMenu() const { return allFilesPopup; }

    // Every group in construction order, and a group by object name (null
    // for an unknown name).
    static const QList<WindowGroup*>& groups();
    static WindowGroup* group(const QString& name);
    // The nearest group above the widget, or null.
    static WindowGroup* groupOf(const QWidget* widget);

    // Titles over 30 characters: the first 27 and "...".
    static QString elidedWindowTitle(const QString& title);

    // A tool window's per-perspective settings, made on first use.
    static EnvironmentPropertyValue* perspectiveStateSetting(const QString& perspective, RezovoDockWindow* window);
    static EnvironmentPropertyValue* dockSiteHostSetting(const QString& perspective, RezovoDockWindow* window);
    // Places on the group the tool windows its name hosts in the perspective.
    static void placeWindowForPerspective(WindowGroup* group, const QString& perspective);
    // Places every tool window below the main window at its default.
    static void resetLayout(const QString& perspective);
    static bool isUsedInPerspective(WindowGroup* group, const QString& perspective);
    // True while placeWindowForPerspective runs: nothing is recorded.
    static bool perspectiveSwitchInProgress();

    static void setDragHandler(WindowGroupDragHandler* handler);
    static WindowGroupDragHandler* dragHandler();
    // True while the installed handler drags a window.
    static bool dragInProgress();

public slots:
    void windowForward();
    void windowBack();
    void showWidget(QWidget* window, bool focus);
    void showWidget(QWidget* window);
    void hideWidget(QWidget* window);
    void showDockToolbars();
    void hideDockToolbars();
    void singleDocumentButton();
    void multipleDocumentButtons();

private slots:
    void toggleDockTitles();
    void closeActive();
    void windowMenuAboutToShow();
    void windowMenuActivated(int index);
    void buttonToggled(bool on);
    void closeAllWindows();
    void toggleToolbar();
    void widgetRaised(QWidget* window);
    void allFilesMenuAboutToShow();
    void allFilesMenuActivated(int id);
    void settingChanged(const QString& name);
    void windowButtonClicked();
    void updateTitleButtons();
    void dragTimerTimeout();
    void hideEditorToolbar();
    void showEditorToolbar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildHeader();
    void setTitleButtons();
    void createToolButton(QWidget* window);
    void createDocumentButton(QWidget* document);
    void deleteButton(QWidget* window);
    // Mode-0 bookkeeping; touchWindow false for a window being destroyed.
    void closeWindow(QWidget* window, bool touchWindow);
    void forgetWindow(QWidget* window);
    void setCurrentPage(QWidget* window);
    void clearCurrentPage();
    void setStateSetting(QWidget* window, int state);
    void writeBoolSetting(EnvironmentPropertyValue* value, bool on);

    QList<QWidget*> allWindowList;
    QList<QWidget*> openWindowList;
    QList<QWidget*> documentList;
    QList<QWidget*> historyList;
    QMap<QWidget*, RezovoToolButton*> buttonMap;
    // Windows held that are tool windows, known without touching them.
    QSet<QWidget*> toolWindowSet;
    int buttonsMode = 0;
    bool autoHideGroup = true;
    QString contextStrip;
    // One queued updateTitleButtons is enough for any number of departures.
    bool titleButtonsQueued = false;

    QFrame* dockHeading = nullptr;
    RezovoToolButton* headButton = nullptr;
    FlowLayout* documentFlow = nullptr;
    WidgetStrip* headStrip = nullptr;
    RezovoToolButton* optsButton = nullptr;
    RezovoToolButton* closeBtn = nullptr;
    WidgetStrip* ctxStrip = nullptr;
    RezovoWidgetStack* pageStack = nullptr;
    QPointer<QWidget> currentPage;
    RezovoPopupMenu* windowPopup = nullptr;
    RezovoPopupMenu* allFilesPopup = nullptr;
};
