#pragma once

// RezovoToolBar: the main window's tool bar. Whether it is shown is kept per
// perspective in the internal setting
// "Environment/<title> Toolbar/Perspectives/<perspective>/Show".
// ToolBarDecoration: the 3-pixel spacer the GUI builder ends tool bars with.

#include <QMap>
#include <QString>
#include <QToolBar>

#include <memory>
#include <vector>

class EnvironmentPropertyValue;
class PropertyClass;
class PropertyValue;
class QMainWindow;

class RezovoToolBar : public QToolBar {
    Q_OBJECT
public:
    // Docked at the top of the main window when one is given.
    RezovoToolBar(QMainWindow* mainWindow, const char* name);
    // label: the window title; newLine starts a new row of tool bars.
    RezovoToolBar(const QString& label, QMainWindow* mainWindow, QWidget* parent = nullptr, bool newLine = false,
                  const char* name = nullptr, unsigned flags = 0);
    ~RezovoToolBar() override;

    // The Show setting of the perspective, defined with the default on first
    // use and kept for the life of the tool bar.
    PropertyValue* perspectiveShowValue(const QString& perspective, bool defaultShown);
    // Shows or hides the bar as the perspective's setting says, without
    // writing any setting. Text other than a Boolean reads as the default. A
    // bar without a window title is left alone.
    void applyPerspective(const QString& perspective);

public slots:
    // Stores the visibility for the active perspective, except while the
    // main window restores its dock layout.
    void toolbarVisibilityChanged(bool visible);

private:
    void setUp(QMainWindow* mainWindow, bool newLine);

    QMap<QString, EnvironmentPropertyValue*> perspectiveValues;
    std::vector<std::unique_ptr<PropertyClass>> ownedClasses;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> ownedValues;
};

class ToolBarDecoration : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarDecoration(QWidget* toolBar);
    ~ToolBarDecoration() override;
};
