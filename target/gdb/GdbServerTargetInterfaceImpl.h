#pragma once
// GdbServerTargetInterfaceImpl: the GDB-server back end of a target
// interface. It declares the GDB server options, applies a server type's
// preset, starts the server program when asked to, owns the protocol link
// while connected and offers run control, memory access routed to flash,
// flash erase ranges and breakpoints to the target interface that owns it.
// GdbServerProcess runs the server program and logs what it prints.
#include "GdbServerClientLink.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <list>
#include <memory>

class ProjectElement;
class PropertyClass;
class TargetInterface;
class TargetInterfaceHelperFunctions;

struct GdbServerBreakpoint {
    int type;
    uint64_t address;
    uint64_t kind;
    int useCount;
};

class GdbServerProcess : public QProcess {
    Q_OBJECT
public:
    explicit GdbServerProcess(TargetInterfaceHelperFunctions* helperFunctions);
    // Ends the server program if it still runs.
    ~GdbServerProcess() override;

    // Starts words[0] with the other words as arguments, without a shell,
    // and waits up to 30000 ms for it to start.
    bool startServer(const QStringList& words);

public slots:
    void onStandardError();
    void onStandardOutput();

private:
    TargetInterfaceHelperFunctions* m_helperFunctions;
};

class GdbServerTargetInterfaceImpl : public QObject, public GdbServerClientLinkHelper {
    Q_OBJECT
public:
    GdbServerTargetInterfaceImpl(TargetInterface* owner, TargetInterfaceHelperFunctions* helperFunctions);
    ~GdbServerTargetInterfaceImpl() override;

    // Starts the server when configured and opens the link; connecting while
    // connected disconnects first. Throws HException.
    void connect(int bigEndian, int defaultRegisterBits);
    void disconnect();
    // Takes a link that is already connected (over one end of a socket pair,
    // say) in place of connecting to a server.
    void adoptLink(std::unique_ptr<GdbServerClientLink> link)
    {
        disconnect();
        m_link = std::move(link);
    }
    bool isConnected() const { return m_link != nullptr; }
    QString connectionString();
    GdbServerClientLink* link() { return m_link.get(); }

    void resetAndStop();
    void go();
    void step();
    void stop(bool wait);
    bool isStopped(bool* justStopped);

    bool readMemory(uint32_t address, uint32_t length, uint8_t* buffer);
    bool writeMemory(uint32_t address, uint32_t length, const uint8_t* data);

    void beginFlash();
    void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength);
    void eraseAll();
    void endFlash();
    bool isFlashing() const { return m_flashMode; }

    GdbServerBreakpoint* addBreakpoint(int type, uint64_t address, uint64_t kind);
    void releaseBreakpoint(GdbServerBreakpoint* breakpoint);
    void deleteBreakpoints();
    void insertAllBreakpoints();
    void removeAllBreakpoints();
    const std::list<std::unique_ptr<GdbServerBreakpoint>>& breakpoints() const { return m_breakpoints; }

    void consoleOutput(const char* text) override;

    // The option definitions, in table order.
    PropertyClass* hostnameClass;
    PropertyClass* typeClass;
    PropertyClass* commandLineClass;
    PropertyClass* autostartServerClass;
    PropertyClass* portClass;
    PropertyClass* resetCommandClass;
    PropertyClass* ignoreChecksumErrorsClass;
    PropertyClass* allowMemoryAccessDuringExecutionClass;
    PropertyClass* registerAccessClass;
    PropertyClass* logFileClass;
    PropertyClass* targetXmlFileClass;
    PropertyClass* connectTimeoutClass;
    PropertyClass* readTimeoutClass;
    PropertyClass* writeTimeoutClass;

    // The T-Wyre server's command line, the default of the command line option.
    static const char* const tWyreCommandLine;

public slots:
    void propertyChanged(ProjectElement* element, const QString& configuration, const PropertyClass* definition);

private:
    QString option(PropertyClass* definition, bool expand = false);
    // The link, or HException when not connected.
    GdbServerClientLink& connectedLink();
    // "Z" or "z" packets for every breakpoint, in list order.
    void sendBreakpoints(char command);

    TargetInterface* m_owner;
    TargetInterfaceHelperFunctions* m_helperFunctions;
    std::unique_ptr<GdbServerClientLink> m_link;
    bool m_flashMode = false;
    bool m_flashTouched = false;
    std::list<std::unique_ptr<GdbServerBreakpoint>> m_breakpoints;
    std::unique_ptr<GdbServerProcess> m_serverProcess;
};
