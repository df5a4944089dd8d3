#pragma once

// Fixtures of the settings store tests: a fresh root user directory per test,
// a table string provider, and trace capture.

#include "base/Trace.h"
#include "gui/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Messages from a table; null for a key it does not hold.
class SettingsStringProvider : public StringProvider {
public:
    QString message(const QString& key) override { return messages.value(key); }
    QHash<QString, QString> messages;
};

class SettingsScopedProvider {
public:
    explicit SettingsScopedProvider(StringProvider* provider) : saved(stringProvider) { stringProvider = provider; }
    ~SettingsScopedProvider() { stringProvider = saved; }
    SettingsScopedProvider(const SettingsScopedProvider&) = delete;
    SettingsScopedProvider& operator=(const SettingsScopedProvider&) = delete;

private:
    StringProvider* saved;
};

// Runs the action with the message mask set and returns what it traced.
template <typename Action> std::string settingsTraced(int mask, Action action)
{
    const int savedMask = messageMask;
    setMessageMask(mask);
    testing::internal::CaptureStdout();
    action();
    traceFlush();
    fflush(stdout);
    setMessageMask(savedMask);
    return testing::internal::GetCapturedStdout();
}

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
