#pragma once

// The source-control provider libraries' binary interface, without Qt: the
// provider's object and its entry points, the host services it calls back,
// and the records that cross between them.

#include <list>
#include <string>

struct SourceControlCredentials {
    std::string userName;
    std::string password;
};

struct SourceControlRepositoryInfo {
    std::string workingCopyRoot;
    std::string url;
    std::string repositoryPath;
};

enum SourceControlStatusFlag {
    SourceControlControlled = 0x01,
    SourceControlLocked = 0x02,
    SourceControlModified = 0x04,
    SourceControlUpdateAvailable = 0x08,
    SourceControlConflict = 0x10,
    SourceControlRemoved = 0x20,
    SourceControlAdded = 0x40,
};

// Filled by a provider for one file; the texts belong to the provider and
// stay valid only until its next call.
struct SourceControlFileStatus {
    int flags = 0;
    const char* providerStatus = nullptr;
    const char* localRevision = nullptr;
    const char* remoteRevision = nullptr;
    const char* lastAuthor = nullptr;
};

// The host services a provider calls back; the slot order is part of the
// library interface.
class SourceCodeControlSystemProviderInterfaceHelpers {
public:
    // Runs the command (program first; redirection words honoured) in the
    // directory and waits for it; its exit status.
    virtual int runCommand(const std::list<const char*>& args, const char* workingDir) = 0;
    // The lines of the last command, valid until the next one.
    virtual const std::list<const char*>& standardOutput() = 0;
    virtual const std::list<const char*>& standardError() = 0;
    virtual void addMessage(const char* text) = 0;
    virtual ~SourceCodeControlSystemProviderInterfaceHelpers() = default;
};

// A provider's object. The slot order is the library interface: never
// reorder, never add a virtual destructor.
class SourceCodeControlSystemInterface {
public:
    virtual void initialize(SourceCodeControlSystemProviderInterfaceHelpers* host) = 0;
    virtual bool probe(const char* directory, SourceControlRepositoryInfo* info) = 0;
    virtual void setOption(const char* name, const char* value) = 0;
    virtual bool knownLogin(SourceControlCredentials* credentials) = 0;
    virtual bool connect(const SourceControlCredentials* credentials, SourceControlRepositoryInfo* info) = 0;
    virtual void disconnect() = 0;
    virtual bool supportsLocking() = 0;
    virtual void purgeStatus() = 0;
    virtual bool fileStatus(const char* path, SourceControlFileStatus* status) = 0;
    virtual bool add(const char* path) = 0;
    virtual bool fileChanged(const char* path) = 0;
    virtual bool update(const char* path) = 0;
    virtual bool getFile(const char* path, const char* revision, const char* destination) = 0;
    virtual bool revert(const char* path) = 0;
    virtual bool lock(const char* path, const char* comment) = 0;
    virtual bool unlock(const char* path) = 0;
    virtual bool resolved(const char* path) = 0;
    virtual bool commit(const char* path, const char* comment) = 0;
    virtual void markMerged(const char* path, const char* remoteRevision) = 0;
    virtual bool remove(const char* path) = 0;
    virtual const char* repositoryRoot() = 0;
    virtual bool refreshDirectory(const char* directory) = 0;
    virtual bool listDirectory(const char* directory, bool directories, unsigned* count) = 0;
    virtual const char* nextEntry() = 0;
    virtual bool makeDirectory(const char* parent, const char* name) = 0;
    virtual const char* lastCommand() = 0;
    virtual const char* lastError() = 0;
    virtual void beginOperation() = 0;
    virtual bool endOperation() = 0;
    virtual void extraCommands(std::list<const char*>* names) = 0;
    virtual bool runExtraCommand(const char* name) = 0;
    virtual const char* branches(std::list<const char*>* names) = 0;
    virtual void createBranch(const char* name) = 0;
    virtual bool deleteBranch(const char* name) = 0;
    virtual void switchBranch(const char* name) = 0;

protected:
    ~SourceCodeControlSystemInterface() = default;
};

// The provider library's entry points.
extern "C" {
using AllocateSourceCodeControlSystemInterfaceFunction = SourceCodeControlSystemInterface* (*)();
using ReleaseSourceCodeControlSystemInterfaceFunction = void (*)(SourceCodeControlSystemInterface*);
}
