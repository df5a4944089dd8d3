#pragma once

// RezovoDockWindow: the base of every tool window. It holds a vertical box
// layout for the window's content, an optional tool strip at its top whose
// visibility follows the window's "Dock Toolbar" setting, and the Focus, Show,
// Hide and Toggle actions that reach the window through the main window.

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class EnvironmentPropertyValue;
class PropertyClass;
class QVBoxLayout;
class RezovoAction;
class WidgetStrip;

class RezovoDockWindow : public QWidget {
    Q_OBJECT
public:
    // flags is a raw window-flag word.
    RezovoDockWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                     const char* name = nullptr, unsigned flags = 0);
    ~RezovoDockWindow() override;

    // The dock site for a perspective: a window group's object name, marked
    // "^" (active) or "*" (shown) in front.
    virtual QString defaultDockSite(const QString& perspective) = 0;
    // The dock site without its mark.
    QString defaultDockSiteName(const QString& perspective);
    // 2 for "^", 1 for "*", else 0.
    int defaultDockState(const QString& perspective);
    static QString dockSiteName(const QString& site);
    static int dockState(const QString& site);

    QString windowName() const { return m_windowName; }
    QVBoxLayout* boxLayout() const { return m_boxLayout; }

    // The tool strip "DockToolbar", made on first use at the top of the box
    // layout and shown as the window's setting says.
    WidgetStrip* dockToolbar();
    bool hasDockToolbar() const { return m_dockToolbar != nullptr; }
    // "Environment/<caption without &>/Dock Toolbar", true by default.
    EnvironmentPropertyValue* dockToolbarSetting() const { return m_toolbarSetting; }

    RezovoAction* focusAction() const { return m_focusAction; }
    RezovoAction* showAction() const { return m_showAction; }
    RezovoAction* hideAction() const { return m_hideAction; }
    RezovoAction* toggleAction() const { return m_toggleAction; }

    // Every tool window in creation order; null before the first was made.
    static const QList<RezovoDockWindow*>* toolWindows();

public slots:
    void showToolbar();
    void hideToolbar();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void focusTriggered();
    void showTriggered();
    void hideTriggered();
    void toggleTriggered();
    void applyToolbarSetting();
    void storedSettingChanged(const QString& name);

private:
    void followVisibility();

    QString m_windowName;
    QVBoxLayout* m_boxLayout = nullptr;
    WidgetStrip* m_dockToolbar = nullptr;
    PropertyClass* m_toolbarClass = nullptr;
    EnvironmentPropertyValue* m_toolbarSetting = nullptr;
    RezovoAction* m_focusAction = nullptr;
    RezovoAction* m_showAction = nullptr;
    RezovoAction* m_hideAction = nullptr;
    RezovoAction* m_toggleAction = nullptr;
};
