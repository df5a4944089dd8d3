#pragma once

// A toolchain-less standard project system with the GCC file extensions, and a
// solution in a temporary directory to build trees in, for tests of the
// standard layer.

#include "SolutionTestTree.h"
#include "project/standard/StandardProjectSystem.h"

class StandardTestSystem : public StandardProjectSystem {
public:
    // The system it stands in for (an installation's) comes back after it.
    StandardTestSystem() : StandardProjectSystem(QString(), {}, QString()), previous(g_projectSystem)
    {
        g_projectSystem = this;
    }
    ~StandardTestSystem() override
    {
        if (g_projectSystem == this)
            g_projectSystem = previous;
    }

    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }
    QString preprocessFile(ProjectElement*, const QString&, Builder*) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return compilerFlags; }
    void addTargetMacros(ProjectElement*, const QString&, MacroMap&) override {}

    QStringList compilerFlags;

private:
    ProjectSystem* previous;
};

using StandardTestTree = SolutionTestTree<StandardTestSystem>;
