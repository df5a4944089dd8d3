#pragma once

// The main window's test fixture for every library above it: the start-up
// steps of the executable over the staged installation (GUI definition,
// settings store, a plain main window) in the test program's temporary user
// directories; a code document and a tool window to place. A test program
// that uses it runs under the environment's application object when it
// defines zqGuiTestApplication (see tests/app/AppTestSupport.cpp); it lists
// this header among its sources, whose classes need the meta-object compiler.

#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/StartUp.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/CodeDocument.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/docking/RezovoDockWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSet>

#include <gtest/gtest.h>

#include "ZqPaths.h"
#include <memory>

namespace windowtest {

// A code document: a plain text edit whose edit commands, undo state and
// read-only flag the test sets.
class TestCodeDocument : public QPlainTextEdit, public CodeDocument {
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
public:
    explicit TestCodeDocument(const QString& filePath, QWidget* parent = nullptr)
        : QPlainTextEdit(parent), documentPath(filePath)
    {
        setWindowTitle(QFileInfo(filePath).fileName());
    }

    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(documentPath); }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool) override { return true; }
    bool isReadOnly() const override { return readOnly; }
    QString statusText() const override { return status; }
    bool isCommandEnabled(int command) const override { return commands.contains(command); }
    bool canUndo() const override { return undoable; }
    bool canRedo() const override { return redoable; }
    int editorKind() const override { return kind; }

    QString documentPath;
    QSet<int> commands;
    QString status;
    bool readOnly = false;
    bool undoable = false;
    bool redoable = false;
    int kind = SourceEditor;
};

// A tool window placed by its default sites.
class TestToolWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    TestToolWindow(const QString& name, const QString& site, QWidget* parent)
        : RezovoDockWindow(name, QIcon(), name, parent, name.toLatin1().constData()), defaultSite(site)
    {
    }
    QString defaultDockSite(const QString&) override { return defaultSite; }
    QString defaultSite;
};

// Runs the start-up steps up to the constructed window; each test may
// continue with the later steps.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartUp::setUpInstallation(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/qvRezovo"));
        builder = std::make_unique<GUIBuilder>();
        ASSERT_TRUE(StartUp::loadGuiDefinition(builder.get()));
        settings.reset(StartUp::createSettingsStore(false));
        settings->setSavingEnabled(false);
    }

    void TearDown() override
    {
        window.reset();
        services().reset();
        setEnvironmentSettings(nullptr);
        settings.reset();
        // A test that saved its settings leaves the next one the defaults.
        QFile::remove(EnvironmentSettings::rezovoUserDir() + QStringLiteral("/settings.xml"));
        currentGUIBuilder = nullptr;
        builder.reset();
    }

    // The window, after the steps up to the wiring when asked.
    RezovoWindow* makeWindow(bool connected = false)
    {
        window.reset(StartUp::createMainWindow());
        if (connected) {
            window->createBuildSlots();
            StartUp::connectWindow(window.get());
        }
        return window.get();
    }

    Q3Action* action(const char* name) const { return g_actions->findAction(QString::fromLatin1(name)); }
    EnvironmentPropertyValue* setting(const char* key) const { return windowSetting(QString::fromLatin1(key)); }

    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<RezovoWindow> window;
};

} // namespace windowtest
