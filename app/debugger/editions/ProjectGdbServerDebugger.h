#pragma once

// ProjectGdbServerDebugger: the GDB-server debugger of a project's debug
// session, with the register documents of that project: the installation's
// CPU register description, its elements chosen for the project's core, and
// the project's register description file (CMSIS-SVD or memory map) as the
// memory map of peripheral registers. The file is read for the session, so
// that a reload elsewhere cannot take it away while the session shows it.

#include "debugger/GdbServerDebugger.h"

#include <QPointer>
#include <QString>

#include <memory>

class MemoryMap;
class ProjectElement;
class QuandrelWindow;

class ProjectGdbServerDebugger : public GdbServerDebugger {
public:
    ProjectGdbServerDebugger(GdbServerTargetInterface* target, TargetIOServer* ioServer, ElfDwarfFiles* cache,
                             QuandrelWindow* window, ProjectElement* project, const QString& configuration);
    ~ProjectGdbServerDebugger() override;

    XMLDocument* registerDescriptionDocument() override;
    void releaseRegisterDescriptionDocument(XMLDocument* document) override;
    bool acceptsRegisterElement(const XMLElement* element) override;
    XMLDocument* memoryMapDocument() override;
    void releaseMemoryMapDocument(XMLDocument* document) override;

    // The name "cores" attributes use for the project's core ("cortex-m4",
    // "cortex-m4f" with its FPU); empty when the project names none.
    const QString& coreName() const { return m_core; }
    const QString& registerDescriptionFile() const { return m_fileName; }

private:
    QPointer<QuandrelWindow> m_window;
    QString m_core;
    QString m_fileType;
    QString m_fileName;
    std::unique_ptr<MemoryMap> m_memoryMap;
};
