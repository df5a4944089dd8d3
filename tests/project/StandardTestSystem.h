#pragma once

// A toolchain-less standard project system with the GCC file extensions, and a
// solution in a temporary directory to build trees in, for tests of the
// standard layer.

#include "StandardProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class StandardTestSystem : public StandardProjectSystem {
public:
    StandardTestSystem() : StandardProjectSystem(QString(), {}, QString()) { g_projectSystem = this; }
    ~StandardTestSystem() override
    {
        if (g_projectSystem == this)
            g_projectSystem = nullptr;
    }

    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }
    QString preprocessFile(ProjectElement*, const QString&, Builder*) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return compilerFlags; }
    void addTargetMacros(ProjectElement*, const QString&, MacroMap&) override {}

    QStringList compilerFlags;
};

// One solution in a fresh directory with helpers to add projects and files.
struct StandardTestTree {
    StandardTestTree()
    {
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        system.updateSolution(nullptr);
    }

    ProjectElement* project(const QString& name, const QString& type)
    {
        ProjectElement* created = system.createProject(solution, name, dir.path() + QLatin1Char('/') + name, type);
        system.updateSolution(nullptr);
        return created;
    }
    ProjectElement* file(ProjectElement* parent, const QString& name)
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(name);
        parent->appendChild(created);
        return created;
    }
    ProjectElement* folder(ProjectElement* parent, const QString& name)
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("folder"));
        created->setName(name);
        parent->appendChild(created);
        return created;
    }
    // Stores the value in "Common" without a change record.
    void set(ProjectElement* element, const PropertyClass* option, const QString& value)
    {
        system.setProperty(element, option->name(), QStringLiteral("Common"), value);
    }
    QString write(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return path;
    }

    QTemporaryDir dir;
    StandardTestSystem system;
    ProjectElement* solution = nullptr;
};
