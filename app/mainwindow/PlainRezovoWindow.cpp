#include "PlainRezovoWindow.h"

#include "toolchains/GCCDiagnosticParser.h"

PlainRezovoWindow::PlainRezovoWindow() = default;

PlainRezovoWindow::~PlainRezovoWindow() = default;

DiagnosticParser* PlainRezovoWindow::createDiagnosticParser()
{
    return new GCCDiagnosticParser;
}

ObjectFileInterface* PlainRezovoWindow::loadObjectFile(const QString& path, bool symbolsOnly)
{
    (void)path;
    (void)symbolsOnly;
    return nullptr;
}

void PlainRezovoWindow::releaseObjectFile(ObjectFileInterface* objectFile)
{
    (void)objectFile;
}

SymbolicDebuggerInterface* PlainRezovoWindow::debuggerForProject(ProjectElement* project)
{
    (void)project;
    return nullptr;
}

void PlainRezovoWindow::debugStart(ProjectElement* project, const QString& configuration, int mode)
{
    (void)project;
    (void)configuration;
    (void)mode;
}

void PlainRezovoWindow::debugExecute(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
}

void PlainRezovoWindow::debugVerify(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
}
