// A provider double for what git cannot show: it records the options it is
// given (and any call that overlaps its status query), answers probes by its
// "accept" option, refuses logins by its "refuse" option and branch deletion always,
// knows the login of its "known_user" option, records saves and merges,
// can sleep inside its status query, and (by build flags) refuses to be
// allocated or lacks the allocation entry point.

#include "app/services/SourceControlInterface.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// m_options is a running log of calls that tests read through lastCommand(), each entry ending in
// a semicolon: initialize() and then setOption("accept", "Yes") leave "init;accept=Yes;".
class FakeProvider final : public SourceCodeControlSystemInterface {
public:
    void initialize(SourceCodeControlSystemProviderInterfaceHelpers* host) override
    {
        // Kept without ownership. runExtraCommand() uses it unchecked, so initialize() has to come
        // first.
        m_host = host;
        m_options += "init;";
    }
    bool probe(const char*, SourceControlRepositoryInfo* info) override
    {
        if (m_accept && info)
            info->workingCopyRoot = m_name;
        return m_accept;
    }
    void setOption(const char* name, const char* value) override
    {
        const std::string key = name ? name : "";
        const std::string text = value ? value : "";
        // Runs before the option's own entry, so "overlap;" stands in front of the call that
        // overlapped.
        noteOverlap();
        m_options += key + "=" + text + ";";
        // Any other text, the empty one included, switches the option off again.
        if (key == "accept")
            m_accept = text == "Yes" || text == "1";
        if (key == "name")
            m_name = text;
        if (key == "sleep")
            m_sleepMs = std::atoi(text.c_str());
        if (key == "refuse")
            m_refuse = text == "Yes" || text == "1";
        if (key == "known_user")
            m_knownUser = text;
    }
    // A stored login for "known_user", with the password "stored-" and the
    // user's name.
    bool knownLogin(SourceControlCredentials* credentials) override
    {
        if (credentials && !m_knownUser.empty()) {
            credentials->userName = m_knownUser;
            credentials->password = "stored-" + m_knownUser;
        }
        // True even when no user is known; the credentials are then left as they were.
        return true;
    }
    // Refuses every login while "refuse" is set.
    bool connect(const SourceControlCredentials* credentials, SourceControlRepositoryInfo*) override
    {
        // Logged before the answer, so refused logins show up as well. The password stays out of
        // the log.
        m_options += "connect=" + (credentials ? credentials->userName : std::string()) + ";";
        return !m_refuse;
    }
    void disconnect() override {}
    bool supportsLocking() override { return false; }
    void purgeStatus() override {}
    bool fileStatus(const char* path, SourceControlFileStatus* status) override
    {
        if (!status)
            return false;
        // Raised around the sleep, which is the window in which calls from other threads count as
        // overlapping. A null status has already returned and opens no window.
        m_inStatus = true;
        if (m_sleepMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_sleepMs));
        m_inStatus = false;
        // The status holds bare pointers into m_text and m_author, so its texts last only until
        // the next status query, for whatever path.
        m_text = std::string("status of ") + (path ? path : "");
        m_author = "author of " + std::string(path ? path : "");
        // The value GitProviderTest expects for a modified file.
        status->flags = 0x05;
        status->providerStatus = m_text.c_str();
        status->localRevision = "1";
        status->remoteRevision = "2";
        status->lastAuthor = m_author.c_str();
        return true;
    }
    bool add(const char*) override { return true; }
    bool fileChanged(const char* path) override
    {
        m_options += "changed=" + std::string(path ? path : "") + ";";
        return true;
    }
    bool update(const char*) override { return true; }
    // Fetching a file fails, as do locking and making directories; add, update, revert and commit
    // succeed without doing anything.
    bool getFile(const char*, const char*, const char*) override { return false; }
    bool revert(const char*) override { return true; }
    bool lock(const char*, const char*) override { return false; }
    bool unlock(const char*) override { return false; }
    bool resolved(const char*) override { return true; }
    bool commit(const char*, const char*) override { return true; }
    void markMerged(const char* path, const char* revision) override
    {
        m_options += "merged=" + std::string(path ? path : "") + "@" + (revision ? revision : "") + ";";
    }
    bool remove(const char*) override { return true; }
    const char* repositoryRoot() override { return "root"; }
    bool refreshDirectory(const char*) override { return true; }
    // Succeeds with no entries, so a caller going by the count has no reason to ask for
    // nextEntry().
    bool listDirectory(const char*, bool, unsigned* count) override
    {
        *count = 0;
        return true;
    }
    const char* nextEntry() override { return ""; }
    bool makeDirectory(const char*, const char*) override { return false; }
    // The command and error texts carry what the tests look at.
    const char* lastCommand() override { return m_options.c_str(); }
    const char* lastError() override
    {
        // Built from the last status query: after one for a.c it reads "error after status of
        // a.c". The pointer lasts until the next call.
        m_error = "error after " + m_text;
        return m_error.c_str();
    }
    void beginOperation() override {}
    bool endOperation() override { return true; }
    void extraCommands(std::list<const char*>* names) override
    {
        noteOverlap();
        names->push_back("Echo");
        names->push_back("Fail");
    }
    bool runExtraCommand(const char* name) override
    {
        const std::string command = name ? name : "";
        noteOverlap();
        // The argument after the script becomes the shell's $0, so "Echo" prints out-Echo to
        // standard output and err-Echo to standard error. "Fail" runs the same script and differs
        // only in the returned value.
        std::list<const char*> args = {"sh", "-c", "echo out-$0; echo err-$0 >&2", name};
        m_host->runCommand(args, "");
        m_host->addMessage(("ran " + command).c_str());
        return command != "Fail";
    }
    const char* branches(std::list<const char*>* names) override
    {
        names->push_back("main");
        names->push_back("other");
        // The returned name is the current branch, which is also in the list.
        return "main";
    }
    void createBranch(const char*) override {}
    bool deleteBranch(const char*) override
    {
        m_options += "delete;";
        return false;
    }
    void switchBranch(const char*) override { m_options += "switch;"; }

private:
    // A call made while another thread is inside the status query.
    void noteOverlap()
    {
        // fileStatus() itself does not write m_options, so an entry made here while it sleeps does
        // not meet a write from that thread.
        if (m_inStatus)
            m_options += "overlap;";
    }

    SourceCodeControlSystemProviderInterfaceHelpers* m_host = nullptr;
    std::string m_options;
    std::string m_knownUser;
    std::string m_name;
    std::string m_text;
    std::string m_author;
    std::string m_error;
    bool m_accept = false;
    bool m_refuse = false;
    int m_sleepMs = 0;
    // Atomic because the thread in the status query writes it while others read it.
    std::atomic<bool> m_inStatus{false};
};

} // namespace

#ifndef FAKE_NO_ALLOCATE
// C linkage keeps the name unmangled, so it can be looked up in the loaded library by this exact
// name.
extern "C" __attribute__((visibility("default"))) SourceCodeControlSystemInterface*
AllocateSourceCodeControlSystemInterface()
{
#ifdef FAKE_NULL_ALLOCATE
    return nullptr;
#else
    return new FakeProvider;
#endif
}
#endif

extern "C" __attribute__((visibility("default"))) void
ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemInterface* provider)
{
    // Deleted in the library that allocated it. The cast requires a provider made by the function
    // above; null is allowed.
    delete static_cast<FakeProvider*>(provider);
}
