#pragma once

// The real main window over the staged installation for the widget
// benchmarks: user directories of its own, the installation's GUI
// definition, and a settings store that saves nothing.

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"

#include "tests/support/ZqPaths.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

class BenchMainWindow {
public:
    // The installation and its settings; false, with the benchmark skipped,
    // when the staged installation has no GUI definition.
    bool prepare(benchmark::State& state)
    {
        qputenv("HALVENSTOK_ROOT_USER_DIR", m_user.path().toLocal8Bit());
        StartUp::setUpInstallation(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"));
        if (!StartUp::loadGuiDefinition(&m_builder)) {
            state.SkipWithError("no GUI definition in the staged installation");
            return false;
        }
        m_settings.reset(StartUp::createSettingsStore(false));
        m_settings->setSavingEnabled(false);
        return true;
    }

    // After prepare: the window, owned here.
    RezovoWindow* createWindow()
    {
        m_window.reset(StartUp::createMainWindow());
        return m_window.get();
    }

    RezovoWindow* window() const { return m_window.get(); }
    void destroyWindow() { m_window.reset(); }

    // A file name in the user directory, which goes with this object.
    QString userFile(const QString& name) const { return m_user.filePath(name); }

private:
    // Destroyed window first, user directory last.
    QTemporaryDir m_user;
    GUIBuilder m_builder;
    std::unique_ptr<EnvironmentSettings> m_settings;
    std::unique_ptr<RezovoWindow> m_window;
};
