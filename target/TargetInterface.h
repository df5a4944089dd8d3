#pragma once
// TargetInterface: the abstract connection to one debug target. Back ends
// implement the pure operations; the base declares the target's options and
// settings, runs the memory operations with progress and cancel, and runs the
// project's target scripts at their hooks. Every service of the environment
// comes through the helper handed to the constructor. Scripts reach it as the
// global object "TargetInterface".
#include "base/MemoryRange.h"
#include "qtx/FileContentCache.h"
#include "script/engine/ESClass.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class ConnectionPropertyClass;
class LoadFileInterface;
class LoadFileSections;
class PropertyClass;
class PropertyValueList;
class TargetInterfaceHelperFunctions;
class TargetInterfacePropertyValue;
class TargetMemoryInterface;
class XMLElement;

class TargetInterface : public ESClass {
public:
    using Callback = void (*)(TargetInterface*);

    // Capability bits read elsewhere (the loader back ends pass 0x14F).
    // The ids of the script methods this class defines; back ends number
    // theirs past LastScriptMethodId (the JTAG methods take 0 to 10).
    static constexpr int FirstScriptMethodId = 11;
    static constexpr int LastScriptMethodId = 44;

    enum Capability : unsigned {
        CanProgram = 0x4,
        CanVerify = 0x8,
        HasInterrupts = 0x80,
        HasCycleCounter = 0x200,
        CountsInstructions = 0x1000,
        NoVerifyMenu = 0x20000
    };

    TargetInterface(unsigned capabilities, const char* displayName, TargetInterfaceHelperFunctions* helperFunctions);
    TargetInterface(const TargetInterface&) = delete;
    TargetInterface& operator=(const TargetInterface&) = delete;
    virtual ~TargetInterface();

    // Scripts: install makes the global "TargetInterface" object with the
    // methods of addScriptMethods; call carries out a method, its result in
    // arguments[0]. Back ends add methods after calling addScriptMethods.
    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    virtual void addScriptMethods(ESContext* context, TargetInterface* hostClass, ESObject* object);

    // disconnect and connect again when connected.
    void reconnect();

    // Settings (values of the target itself).
    virtual void saveSettings(XMLElement& element);
    virtual bool loadSettings(const XMLElement& element);
    virtual void propertyValues(PropertyValueList& list);
    virtual void savedPropertyValues(PropertyValueList& list);

    // Connection. A back end that overrides the two-argument connect names
    // the one-argument form with a using-declaration.
    virtual bool hasConnectionChoices();
    virtual const char* connectionDescription();
    virtual QStringList connectionChoices();
    virtual QString connectionString();
    virtual void connect(const QString& connection, bool flag) = 0;
    virtual void connect(const QString& connection);
    virtual void disconnect() = 0;
    virtual bool isConnected() = 0;
    virtual bool isStopped() = 0;
    virtual void beginDebug();
    virtual void endDebug();
    virtual bool canDetectDisconnection();
    virtual bool connectionLost();
    virtual bool isAvailable();
    virtual bool isBusy();

    // Memories.
    virtual TargetMemoryInterface* memoryInterface() = 0;
    virtual TargetMemoryInterface* eraseMemoryInterface() = 0;
    virtual TargetMemoryInterface* dataMemoryInterface();
    virtual QStringList memoryTypes();
    virtual void selectMemoryType(const QString& type);
    virtual TargetMemoryInterface* memory();

    // Execution.
    virtual void downloadFinished();
    virtual bool cycleCounterRunning();
    virtual void setCycleCounter(bool run, bool reset);
    virtual unsigned cycleCount();
    virtual unsigned capabilities();
    virtual void setCapability(unsigned mask, bool on);
    virtual void reset(bool flagA, bool flagB) = 0;
    virtual void go() = 0;
    virtual void attach();
    virtual void stop() = 0;
    virtual int interruptCount();
    virtual void interrupt(int index, int* number, QString* sourceName, QString* text);
    virtual void raiseInterrupt(int number) { (void)number; }
    // True when a restart needs no new download of the program.
    virtual bool restartWithoutDownload() { return false; }
    // After a program was executed or verified without a debug session.
    virtual void afterLoad(bool executed) { (void)executed; }

    // Memory operations with progress, inside the load operation frame.
    virtual void loadBegin();
    virtual void loadEnd();
    virtual void eraseAll();
    virtual void erase(TargetMemoryInterface* memory, const QString& memoryName);
    virtual void eraseRange(TargetMemoryInterface* memory, MemoryRangeList* erased, uint32_t address, uint32_t length);
    virtual void blankCheck();
    virtual void lockAll();
    virtual void lock(TargetMemoryInterface* memory, const QString& memoryName);
    virtual void lockRange(TargetMemoryInterface* memory, uint32_t address, uint32_t length);
    virtual void unlockAll();
    virtual void unlock(TargetMemoryInterface* memory, const QString& memoryName);
    virtual void unlockRange(TargetMemoryInterface* memory, uint32_t address, uint32_t length);
    virtual void eraseLoadFile(LoadFileInterface* loadFile, const char* fileName, bool useModified, bool compareFirst);
    virtual void download(LoadFileInterface* loadFile, const char* fileName, bool useModified, bool onlyErased);
    virtual void upload(LoadFileInterface* layout, const char* fileName, LoadFileSections* result);
    virtual void checkLoadFileFits(LoadFileInterface* loadFile);
    virtual bool verify(LoadFileInterface* loadFile, const char* fileName, bool useModified, bool onlyErased);
    virtual void prepareLoadFile(LoadFileInterface* loadFile);
    virtual bool eraseAllBeforeDownload() = 0;

    // The load operation frame: a caller opens it around a sequence of memory
    // operations so that they share the erased ranges and one pair of
    // load-begin and load-end hooks. Every open is matched by a close.
    void beginLoadOperation();
    void endLoadOperation();
    // Closes the frame while an error leaves: a failure of the close itself
    // is dropped, so the first error is the one reported.
    void abandonLoadOperation() noexcept;

    // Script hooks.
    virtual bool prepareTarget(bool forDownload);
    virtual bool hasDebugInterfaceResetScript();
    virtual bool runDebugInterfaceResetScript();
    virtual bool runAttachScript();
    virtual bool runRunScript();
    virtual bool runStopScript();
    virtual bool runDebugBeginScript();
    virtual bool runDebugEndScript();
    virtual bool runConnectScript();
    virtual bool runDisconnectScript();
    virtual bool runLoadBeginScript();
    virtual bool runLoadEndScript();
    virtual QStringList runExtrasScript();
    virtual void runExtra(const QString& entryText);
    virtual bool isNoLoadSection(const QString& sectionName, uint32_t address, uint32_t size);

    QString composeScript(QString& fileName, bool quiet);
    bool runScriptHook(const QString& title, const QString& script, bool quiet, const QString& name);
    QStringList runScriptText(const QString& title, const QString& script, bool quiet, const QString& name);
    void setCallback(Callback function);
    void invokeCallback();
    void setDeviceType(const QString& type);
    // The detected type of the connected device; empty without one.
    QString deviceTypeText() const;

    virtual QString formatAddress(uint32_t address);
    virtual void projectChanged();
    virtual QString configurationName();

    QString name;
    unsigned capabilityFlags;
    PropertyClass* deviceTypeClass = nullptr;
    TargetInterfacePropertyValue* deviceTypeValue = nullptr;
    ConnectionPropertyClass* connectionClass = nullptr;
    TargetInterfaceHelperFunctions* helper;
    int loadDepth = 0;
    MemoryRangeList erasedRanges;
    MemoryRangeList dataErasedRanges;
    bool debugging = false;
    QStringList extras;

    // The project options, shared by every target interface of the process.
    PropertyClass* eraseAllClass;
    PropertyClass* noLoadSectionsClass;
    PropertyClass* jtagPadPreIrClass;
    PropertyClass* jtagPadPostIrClass;
    PropertyClass* jtagPadPreDrClass;
    PropertyClass* jtagPadPostDrClass;
    PropertyClass* targetScriptFileClass;
    PropertyClass* resetScriptClass;
    PropertyClass* debugInterfaceResetScriptClass;
    PropertyClass* attachScriptClass;
    PropertyClass* goScriptClass;
    PropertyClass* stopScriptClass;
    PropertyClass* connectScriptClass;
    PropertyClass* disconnectScriptClass;
    PropertyClass* debugBeginScriptClass;
    PropertyClass* debugEndScriptClass;
    PropertyClass* loadBeginScriptClass;
    PropertyClass* loadEndScriptClass;
    PropertyClass* extrasScriptClass;
    PropertyClass* checkLoadSectionsFitClass;

    FileContentCache scriptFileCache;
    Callback callback;

private:
    void declareOptions();
    // The connection option was handed to the helper's option registry.
    bool m_connectionRegistered = false;
};
