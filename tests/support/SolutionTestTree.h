/*
 * The project system is a template parameter, so the same helpers serve any class with these
 * calls; the constructor's arguments go to it unchanged. Elements and disk contents are separate:
 * file() and folder() only attach an element to its parent, and write() only touches the disk, so
 * a test that needs both calls both. Unlike project(), file() and folder() do not call
 * updateSolution().
 */
#pragma once

// One solution of a test project system in a fresh directory, with helpers to
// add projects, folders and files and to write files below it.

#include "project/model/ProjectElement.h"
#include "project/options/PropertyClass.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

template <class System> struct SolutionTestTree {
    template <class... Arguments>
    explicit SolutionTestTree(Arguments&&... arguments) : system(std::forward<Arguments>(arguments)...)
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
    // For "src/a.c" the folder src is made first, since QFile creates no directories. An existing
    // file is replaced, and the path comes back even when opening failed.
    QString write(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return path;
    }

    // Must stay above system: it is then ready before the system is built and removed after the
    // system is gone.
    QTemporaryDir dir;
    System system;
    ProjectElement* solution = nullptr;
};
