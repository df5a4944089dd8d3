#pragma once

// A project system with every toolchain operation answered trivially, for
// tests of the project model; it publishes itself in g_projectSystem.

#include "project/model/ProjectSystem.h"

class TestProjectSystem : public ProjectSystem {
public:
    explicit TestProjectSystem(const QString& givenTemplatesFile = QString())
        : ProjectSystem({QStringLiteral("C"), QStringLiteral("Assembly")},
                        {QStringLiteral("Executable"), QStringLiteral("Library")}, givenTemplatesFile)
    {
        g_projectSystem = this;
    }
    ~TestProjectSystem() override
    {
        if (g_projectSystem == this)
            g_projectSystem = nullptr;
    }

    PropertyValueList* elementPropertyValues(ProjectElement*, const QString&) override { return nullptr; }
    QString classifyFileByExtension(ProjectElement*, const QString&) override { return QString(); }
    bool memorySegments(ProjectElement*, const QString&, MemoryRangeList&) override { return false; }
    QString includeDirectories(const QString&, const QString&, ProjectElement*, const QString&) override
    {
        return QString();
    }
    QString elementOutputFile(ProjectElement* element, const QString& configuration, int) override
    {
        return element->name() + QLatin1Char('-') + configuration;
    }
    void collectLinkInputs(ProjectElement*, const QString&, int, bool, int, QStringList&) override {}
    bool isExecutableProject(ProjectElement*, const QString&) override { return true; }
    bool producesOutput(ProjectElement*, const QString&) override { return true; }
    bool hasLinkStep(ProjectElement*, const QString&) override { return true; }
    bool isLinkerInputFile(ProjectElement*, const QString&) override { return false; }
    QString preprocessFile(ProjectElement*, const QString&, Builder*) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return {QStringLiteral("-O2")}; }
    bool isInUnityBuild(ProjectElement*, const QString&, int) override { return false; }
    bool generateBuildSteps(ProjectElement*, const QString&, Builder*, Idler*, int) override { return true; }
    void addTargetMacros(ProjectElement*, const QString&, MacroMap&) override {}
    bool isUnityBuildFolder(ProjectElement*, const QString&, int) override { return false; }
    QString dependencyFileName(ProjectElement*, const QString&, const QString& objectFile, bool) override
    {
        return objectFile + QStringLiteral(".d");
    }
};

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

inline bool writeTextFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

inline QByteArray readTextFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#include "project/model/SolutionOpen.h"

// Records what a load reports, one text per event.
class RecordingProgress : public ProjectLoadProgressInterface {
public:
    void beginStep(const QString& text, int kind) override
    {
        events.append(QStringLiteral("begin %1 %2").arg(kind).arg(text));
        ++open;
    }
    void endStep() override
    {
        events.append(QStringLiteral("end"));
        --open;
    }
    void addMessage(const QString& text) override
    {
        events.append(QStringLiteral("message ") + text);
        lines.append(text);
    }
    int depth() override { return open; }
    void setProgress(int, int) override {}
    void processEvents() override {}
    QStringList messages() override { return lines; }

    QStringList events;
    QStringList lines;
    int open = 0;
};

// Small builders of solution trees for fixtures.
struct TreeBuilding {
    static ProjectElement* element(const char* tag, const char* name)
    {
        ProjectElement* created = new ProjectElement(QString::fromLatin1(tag));
        created->setName(QString::fromLatin1(name));
        return created;
    }
    static ProjectElement* file(const char* name)
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(QString::fromLatin1(name));
        return created;
    }
    static ProjectElement* child(ProjectElement* parent, ProjectElement* created)
    {
        parent->appendChild(created);
        return created;
    }
    static ProjectElement* configuration(ProjectElement* parent, const char* name)
    {
        return child(parent, element("configuration", name));
    }
    static QString own(ProjectElement* element, const char* configuration, const QString& name)
    {
        const ProjectElement* child = element->configurationChild(QString::fromLatin1(configuration));
        return child && child->hasProperty(name) ? child->property(name) : QString();
    }
};
