#pragma once

// Fixtures of the settings store tests: a fresh root user directory per test,
// with the shared string provider and trace capture.

#include "TraceCapture.h"

#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "tests/project/TableStringProvider.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

// Each test gets its own root user directory; no store stays published.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        savedRoot = cachedRootUserDir();
        cachedRootUserDir() = root.path();
    }
    void TearDown() override
    {
        setEnvironmentSettings(nullptr);
        cachedRootUserDir() = savedRoot;
    }

    QString rootFile() const { return root.path() + QStringLiteral("/settings.xml"); }
    QString userFile() const { return root.path() + QStringLiteral("/Zarqin Orvelle/v3/settings.xml"); }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir root;
    QString savedRoot;
};

// A store with its built-in settings, published as the process's store.
inline std::unique_ptr<EnvironmentSettings> publishedSettingsStore()
{
    auto settings = std::make_unique<EnvironmentSettings>(false);
    setEnvironmentSettings(settings.get());
    settings->initialize();
    return settings;
}
