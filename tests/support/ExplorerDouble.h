/*
 * Passes solution work on to the global g_projectSystem and keeps the rest of what it is asked in
 * public fields. A test sets failSaves, sourceControl, itemKind and selection to choose the
 * answers, and reads the counters and lists afterwards. Loading leaves no project active: active
 * is filled when setActiveProject or setActiveProjectByName looks one up in the open solution.
 */
#pragma once

// A project explorer for tests of the main window: it opens, saves and
// closes solutions through the real project system, makes the first project
// active and keeps no tree. It counts what the window asks of it.

#include "app/services/ProjectExplorerService.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QFileInfo>
#include <QStringList>

class ExplorerDouble : public ProjectExplorerService {
public:
    // Closing here keeps a solution from staying open in the global project system after the test.
    ~ExplorerDouble() override { closeSolution(); }

    bool loadSolution(const Path& path, ProjectLoadProgressInterface* progress) override
    {
        // Recorded before the attempt, so failed loads are listed too.
        loads.append(path.toString());
        active = nullptr;
        try {
            g_projectSystem->openSolution(path.toString(), nullptr, nullptr, progress);
        } catch (...) {
            // Any exception becomes a plain false, once whatever openSolution had set up is
            // closed.
            g_projectSystem->closeSolution();
            return false;
        }
        return g_projectSystem->hasSolution();
    }
    void closeSolution() override
    {
        // Both pointers are dropped before the solution whose elements they may name is closed.
        active = nullptr;
        selection = nullptr;
        if (g_projectSystem)
            g_projectSystem->closeSolution();
    }
    bool saveSolution() override
    {
        ++saves;
        // failSaves is tested first, so a forced failure writes nothing, yet saves has already
        // counted the attempt.
        return !failSaves && g_projectSystem->hasSolution() &&
               g_projectSystem->writeSolutionFile(g_projectSystem->solution());
    }
    bool isSolutionFile(const Path& path) const override
    {
        // The suffix is the text after the last dot and its case matters: "a.b.qvProject" passes,
        // "a.qvproject" does not.
        return QFileInfo(path.toString()).suffix() == QLatin1String("qvProject");
    }

    ProjectElement* activeProjectElement() const override { return active; }
    ProjectElement* currentElement() const override { return selection; }
    void setActiveProject() override { active = project(QString()); }
    void setActiveProjectByName(const QString& name) override { active = project(name); }
    void setBuildConfiguration(const QString& configuration) override { configurations.append(configuration); }
    void connectSourceControl() override { ++sourceControlConnections; }
    bool sourceControlConfigured() const override { return sourceControl; }
    void clearBuildStatus(ProjectElement*) override { ++statusClears; }
    void refresh() override { ++refreshes; }
    void projectPropertiesChanged(ProjectElement* element) override { propertyChanges.append(element); }
    void focusProperties() override { ++propertyFocuses; }
    int currentItemKind() const override { return itemKind; }
    void runSourceControlCommand(int operation) override { sourceControlOperations.append(operation); }

    // The project of that name, else the first one; null without a solution.
    ProjectElement* project(const QString& name) const
    {
        ProjectElement* first = nullptr;
        if (!g_projectSystem || !g_projectSystem->hasSolution())
            return nullptr;
        for (ProjectElement* child : g_projectSystem->solution()->childElements()) {
            if (!child->isProject())
                continue;
            if (!first)
                first = child;
            // With projects A and B, "B" returns B, while "C" or an empty name falls through to A.
            if (!name.isEmpty() && child->name() == name)
                return child;
        }
        return first;
    }

    ProjectElement* active = nullptr;
    ProjectElement* selection = nullptr;
    QStringList loads;
    QStringList configurations;
    QList<ProjectElement*> propertyChanges;
    QList<int> sourceControlOperations;
    // What currentItemKind answers: -1 for no item.
    int itemKind = -1;
    int propertyFocuses = 0;
    bool failSaves = false;
    bool sourceControl = false;
    int saves = 0;
    int sourceControlConnections = 0;
    int statusClears = 0;
    int refreshes = 0;
};
