// The git source-control provider. Every command goes through the host's
// runCommand as an argument list, so each one shows in the log; a path is
// always written "./path" after "--" (or inside a "rev:./path" word), so no
// file name can become an option, a redirection or a pattern.

#include "GitCapture.h"
#include "GitStatusParser.h"
#include "app/services/SourceControlInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// The option of the provider list that bounds network commands, in seconds.
const char* const kNetworkTimeOutOption = "Environment/Source Code Control/Git Network Time-Out";

// The separator depends on the text so far, so empty lines at the start vanish while later ones
// stay: "", "a", "", "b" gives "a", an empty line and "b". A null line counts as empty.
std::string joined(const std::list<const char*>& lines)
{
    std::string text;
    for (const char* line : lines) {
        if (!text.empty())
            text += '\n';
        text += line ? line : "";
    }
    return text;
}

// No output and a null first line both give an empty string, so callers need only one test.
std::string firstLine(const std::list<const char*>& lines)
{
    return lines.empty() || !lines.front() ? std::string() : std::string(lines.front());
}

// Trailing slashes go first, so "src/" becomes "./src", while an empty path or "/" becomes ".",
// the directory the command runs in. Without the "./", a name that starts with a dash or ">" could
// be taken for something other than a path.
std::string dotted(const char* path)
{
    std::string text = path ? path : "";
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text.empty() ? std::string(".") : "./" + text;
}

// Turns the host's requests into git commands. All of them pass through run(), and their output
// comes back either as the host's lines or, through capture(), as raw bytes from a file. probe()
// must succeed before connect(), which sets the working copy root that later commands run in. One
// status query serves fileStatus() until purgeStatus() drops it. The strings handed out as const
// char* belong to members and hold only until the call that next changes them.
class GitProvider final : public SourceCodeControlSystemInterface {
public:
    GitProvider()
    {
        // mkstemp writes the final name into the pattern. Only the name is kept, because git's
        // output reaches the file by redirection. If this fails, the name stays empty and
        // capture() refuses to run.
        char pattern[] = "/tmp/scgit-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0) {
            close(fd);
            m_captureFile = pattern;
        }
    }

    ~GitProvider()
    {
        if (!m_captureFile.empty())
            unlink(m_captureFile.c_str());
    }

    void initialize(SourceCodeControlSystemProviderInterfaceHelpers* host) override { m_host = host; }

    // Records what it finds in m_probed alone, so probing another directory does not disturb a
    // connected working copy. A repository without an origin is still accepted, with an empty URL.
    bool probe(const char* directory, SourceControlRepositoryInfo* info) override
    {
        if (!directory || !*directory)
            return false;
        if (run({"rev-parse", "--show-toplevel"}, directory) != 0)
            return false;
        const std::string root = firstLine(m_host->standardOutput());
        if (root.empty())
            return false;
        std::string url;
        if (run({"remote", "get-url", "origin"}, root.c_str()) == 0)
            url = firstLine(m_host->standardOutput());
        // Paths are relative to the top of the working copy, which is the
        // whole repository: its path inside the repository is empty, or
        // every shown path would carry the subfolder twice.
        m_probed = {root, url, std::string()};
        if (info)
            *info = m_probed;
        return true;
    }

    void setOption(const char* name, const char* value) override
    {
        if (name && std::strcmp(name, kNetworkTimeOutOption) == 0 && value) {
            // strtol gives 0 for text that is not a number, so "abc" and "0" both become 1 second.
            // Values above 86400, one day, are cut to that.
            const long seconds = std::strtol(value, nullptr, 10);
            m_networkTimeOut = seconds < 1 ? 1 : seconds > 86400 ? 86400 : int(seconds);
        }
    }

    // connect() ignores the credentials, so empty ones are always a sufficient answer.
    bool knownLogin(SourceControlCredentials* credentials) override
    {
        if (credentials)
            *credentials = SourceControlCredentials();
        return true;
    }

    bool connect(const SourceControlCredentials*, SourceControlRepositoryInfo* info) override
    {
        if (m_probed.workingCopyRoot.empty()) {
            m_lastCommand.clear();
            m_lastError = "no git working copy was found";
            return false;
        }
        m_info = m_probed;
        // For a root of "/work/app" the name is "app". The explorer's directories begin with it,
        // and treePath() takes it off again.
        const size_t slash = m_info.workingCopyRoot.rfind('/');
        m_rootName = slash == std::string::npos ? m_info.workingCopyRoot : m_info.workingCopyRoot.substr(slash + 1);
        purgeStatus();
        if (info)
            *info = m_info;
        return true;
    }

    void disconnect() override
    {
        m_info = SourceControlRepositoryInfo();
        purgeStatus();
    }

    bool supportsLocking() override { return false; }

    // Everything that a change in the working copy or a fetch can make stale goes. m_revisions
    // stays, because it depends only on HEAD and knownRevisions() checks that itself.
    void purgeStatus() override
    {
        m_statusKnown = false;
        m_status = scgit::GitStatusResult();
        m_behind.clear();
        m_remoteRevisions.clear();
    }

    bool fileStatus(const char* path, SourceControlFileStatus* status) override
    {
        // Without a place for the answer, the call only tells whether a status is cached and runs
        // no command.
        if (!status)
            return m_statusKnown;
        if (!m_statusKnown && !queryStatus())
            return false;
        const std::string name = path ? path : "";
        // git status does not list unchanged files, so a name missing from its result counts as
        // tracked and unchanged.
        int flags = 0x01;
        auto found = m_status.flags.find(name);
        if (found != m_status.flags.end())
            flags = found->second;
        // A name that begins with an ignored directory counts as untracked, whatever its own entry
        // says: "build/" covers "build/a.o".
        for (const std::string& ignored : m_status.ignoredDirectories)
            if (name.compare(0, ignored.size(), ignored) == 0)
                flags = 0;
        // Only a tracked file can be marked as changed upstream.
        if ((flags & 0x01) && m_behind.count(name))
            flags |= 0x08;
        status->flags = flags;
        m_statusText = flags & 0x01 ? (found != m_status.flags.end() ? "changed" : "tracked") : "untracked";
        // The status receives bare pointers into these members, so the caller has to use or copy
        // them before the next fileStatus() call. Clearing them first keeps the previous file's
        // revisions from showing up for a file that gets no lookup.
        m_localRevision.clear();
        m_remoteRevision.clear();
        m_author.clear();
        if ((flags & 0x01) && !(flags & 0x40))
            revisions(name);
        status->providerStatus = m_statusText.c_str();
        status->localRevision = m_localRevision.c_str();
        status->remoteRevision = m_remoteRevision.c_str();
        status->lastAuthor = m_author.c_str();
        return true;
    }

    bool add(const char* path) override { return change({"add", "--", dotted(path)}); }

    bool fileChanged(const char*) override
    {
        // One query covers the whole repository, so the path does not matter and the entire cache
        // goes.
        purgeStatus();
        return true;
    }

    bool update(const char*) override
    {
        // A pull brings in the whole repository, so within an operation the first file's pull
        // stands for all the others.
        if (m_inOperation) {
            if (m_pulled)
                return true;
            m_pulled = true;
        }
        // With --ff-only, git fails on diverged branches instead of creating a merge commit.
        // networkBounds() may run a git command of its own, but as an argument it is evaluated
        // first, so the last command and error are those of the pull.
        return change({"pull", "--ff-only"}, networkBounds());
    }

    bool getFile(const char* path, const char* revision, const char* destination) override
    {
        // Without a revision the file comes from HEAD. A leading dash is refused below because the
        // revision opens its word, where git would read it as an option.
        std::string rev = revision && *revision ? revision : "HEAD";
        if (rev[0] == '-' || !destination || !*destination) {
            m_lastError = "invalid revision or destination";
            return false;
        }
        // The revision and path form one word, such as "HEAD:./src/a.c". The ">" stands as a word
        // of its own so that the host reads it as a redirection to the destination.
        return run({"show", rev + ":" + dotted(path), ">", destination}) == 0;
    }

    bool revert(const char* path) override
    {
        const std::string name = dotted(path);
        // cat-file -e only tests whether HEAD has the path. A file that was merely added has
        // nothing to restore, so it leaves the index and, thanks to --cached, stays on disk.
        // Otherwise both the index and the working file return to HEAD.
        if (run({"cat-file", "-e", "HEAD:" + name}) != 0)
            return change({"rm", "-q", "-r", "--cached", "--", name});
        return change({"restore", "--staged", "--worktree", "--source=HEAD", "--", name});
    }

    bool lock(const char*, const char*) override { return refuse("git has no locks"); }
    bool unlock(const char*) override { return refuse("git has no locks"); }
    // Adding a file is how git records that its conflict is resolved.
    bool resolved(const char* path) override { return change({"add", "--", dotted(path)}); }

    bool commit(const char* path, const char* comment) override
    {
        // Within an operation the path is only collected, and endOperation() makes one commit of
        // them all. True therefore does not yet mean committed, and the comment of the last call
        // serves for every path.
        if (m_inOperation) {
            m_commitPaths.push_back(dotted(path));
            m_comment = comment ? comment : "";
            return true;
        }
        return commitPaths({dotted(path)}, comment ? comment : "");
    }

    void markMerged(const char*, const char*) override {}

    bool remove(const char* path) override { return change({"rm", "-q", "-r", "--", dotted(path)}); }

    const char* repositoryRoot() override { return m_rootName.c_str(); }

    bool refreshDirectory(const char* directory) override
    {
        purgeStatus();
        // The output is not used: the run only shows whether git can report on the directory. The
        // next fileStatus() fills the cache again.
        return run({"status", "--porcelain=v2", "--", dotted(treePath(directory).c_str())}) == 0;
    }

    // Lists what HEAD holds, not what is on disk, so files that were added but not committed are
    // missing. For the root, treePath() gives an empty string and "HEAD:" names the top tree.
    bool listDirectory(const char* directory, bool directories, unsigned* count) override
    {
        m_entries.clear();
        m_nextEntry = 0;
        std::string output;
        const std::string tree = treePath(directory);
        if (!capture({"ls-tree", "-z", "HEAD:" + tree}, &output))
            return false;
        size_t at = 0;
        while (at < output.size()) {
            size_t end = output.find('\0', at);
            if (end == std::string::npos)
                end = output.size();
            const std::string record = output.substr(at, end - at);
            // If the last record lacks its NUL, end equals the size and this step ends the loop.
            at = end + 1;
            const size_t tab = record.find('\t');
            const size_t blank = record.find(' ');
            if (tab == std::string::npos || blank == std::string::npos || blank > tab)
                continue;
            // A record reads "040000 tree HASH", a tab and the name, so the type follows the first
            // blank. Whatever is not a tree, submodules included, is listed with the files.
            const bool isTree = record.compare(blank + 1, 4, "tree") == 0;
            if (isTree == directories)
                m_entries.push_back(record.substr(tab + 1));
        }
        if (count)
            *count = unsigned(m_entries.size());
        return true;
    }

    // An empty string marks the end of the list. The pointers stay valid until the next
    // listDirectory().
    const char* nextEntry() override
    {
        if (m_nextEntry >= m_entries.size())
            return "";
        return m_entries[m_nextEntry++].c_str();
    }

    bool makeDirectory(const char*, const char*) override { return refuse("git keeps no empty directories"); }

    const char* lastCommand() override { return m_lastCommand.c_str(); }
    const char* lastError() override { return m_lastError.c_str(); }

    void beginOperation() override
    {
        m_inOperation = true;
        m_pulled = false;
        m_commitPaths.clear();
        m_comment.clear();
    }

    bool endOperation() override
    {
        // The flag is cleared and the paths are moved out before the commit, so a failed commit
        // leaves nothing behind for a later operation. An operation that collected no paths
        // succeeds without running git.
        m_inOperation = false;
        if (m_commitPaths.empty())
            return true;
        std::vector<std::string> paths;
        paths.swap(m_commitPaths);
        return commitPaths(paths, m_comment);
    }

    void extraCommands(std::list<const char*>* names) override
    {
        if (!names)
            return;
        names->push_back("Fetch");
        names->push_back("Garbage Collect");
    }

    bool runExtraCommand(const char* name) override
    {
        const std::string command = name ? name : "";
        if (command == "Fetch")
            return change({"fetch"}, networkBounds());
        // Garbage collection does not alter the working copy, so this goes through run() and the
        // cached status survives.
        if (command == "Garbage Collect")
            return run({"gc", "--quiet"}) == 0;
        return refuse("unknown command " + command);
    }

    // The names handed out point into m_branches. The vector is therefore filled completely before
    // the first pointer is taken, since growing it could move the strings. They last until the
    // next call. On a detached HEAD git prints no current branch and the result is empty.
    const char* branches(std::list<const char*>* names) override
    {
        m_branches.clear();
        m_currentBranch.clear();
        if (run({"branch", "--format=%(refname:short)"}) == 0)
            for (const char* line : m_host->standardOutput())
                m_branches.push_back(line ? line : "");
        if (run({"branch", "--show-current"}) == 0)
            m_currentBranch = firstLine(m_host->standardOutput());
        if (names)
            for (const std::string& branch : m_branches)
                names->push_back(branch.c_str());
        return m_currentBranch.c_str();
    }

    void createBranch(const char* name) override
    {
        if (validBranch(name))
            run({"branch", "--", name});
    }

    bool deleteBranch(const char* name) override
    {
        if (!validBranch(name))
            return false;
        // git deletes no checked-out branch: the current one goes after the
        // switch away from it.
        if (run({"branch", "--show-current"}) == 0 && firstLine(m_host->standardOutput()) == name) {
            // True here means that the deletion is postponed: switchBranch() carries it out.
            m_deleteAfterSwitch = name;
            return true;
        }
        // With -d, git refuses to delete a branch whose commits are not merged, and the call then
        // fails.
        return run({"branch", "-d", "--", name}) == 0;
    }

    void switchBranch(const char* name) override
    {
        std::string pending;
        // Taking the request out at once means that it counts for this switch only: an invalid
        // name or a failed switch drops it.
        pending.swap(m_deleteAfterSwitch);
        if (!validBranch(name))
            return;
        purgeStatus();
        // With --no-guess, a name known only on a remote fails instead of creating a local branch.
        // The postponed deletion waits for a successful switch, because until then its branch is
        // still checked out.
        if (run({"switch", "--no-guess", name}) == 0 && !pending.empty() && pending != name)
            run({"branch", "-d", "--", pending});
    }

private:
    // The configuration of a command that talks to a remote, as environment
    // words: a transfer that stalls for the time-out ends (http), and so
    // does a connection that does not answer (ssh, unless the user chose an
    // ssh command of their own).
    Args networkBounds()
    {
        const std::string seconds = std::to_string(m_networkTimeOut);
        std::vector<std::pair<std::string, std::string>> settings = {{"http.lowSpeedLimit", "1"},
                                                                     {"http.lowSpeedTime", seconds}};
        // The user's own ssh command may come from either variable or from git's configuration,
        // and any of them keeps the provider's from being set. The configuration is asked last, as
        // it costs a git run.
        if (!std::getenv("GIT_SSH_COMMAND") && !std::getenv("GIT_SSH") &&
            (run({"config", "--get", "core.sshCommand"}) != 0 || m_host->standardOutput().empty())) {
            // Four unanswered probes end a connection, so the interval is a quarter of the
            // time-out: 60 gives 15 seconds, and 4 times 15 is 60 again. Below 8 it is fixed at 1,
            // since 3 / 4 would give 0, which turns the probes off.
            const std::string alive = std::to_string(m_networkTimeOut < 8 ? 1 : m_networkTimeOut / 4);
            settings.push_back({"core.sshCommand", "ssh -o BatchMode=yes -o ConnectTimeout=" + seconds +
                                                       " -o ServerAliveInterval=" + alive +
                                                       " -o ServerAliveCountMax=4"});
        }
        // git reads as many numbered pairs as the count says, starting at 0, so the count has to
        // match the words that follow. With the ssh entry it is 3. The settings hold for this one
        // command and leave the configuration files alone.
        Args words = {"GIT_CONFIG_COUNT=" + std::to_string(settings.size())};
        for (size_t i = 0; i < settings.size(); ++i) {
            words.push_back("GIT_CONFIG_KEY_" + std::to_string(i) + "=" + settings[i].first);
            words.push_back("GIT_CONFIG_VALUE_" + std::to_string(i) + "=" + settings[i].second);
        }
        return words;
    }

    // The argument list holds pointers into words and environment, which both outlive the host's
    // call. Callers treat a result of 0 as success. Each run replaces m_lastCommand and, through
    // the host, the output, so a caller has to read its output before it runs the next command.
    int run(const Args& words, const char* directory = nullptr, const Args& environment = Args())
    {
        // Set for git alone, not for the environment's process: no command
        // may wait for a password, and pathspecs are names.
        std::list<const char*> args = {"env", "GIT_TERMINAL_PROMPT=0", "GIT_LITERAL_PATHSPECS=1",
                                       "GIT_OPTIONAL_LOCKS=0"};
        for (const std::string& assignment : environment)
            args.push_back(assignment.c_str());
        // env takes the words up to here as assignments and this one as the program, so no
        // assignment may come after it. m_lastCommand starts here too and leaves the assignments
        // out.
        args.push_back("git");
        m_lastCommand = "git";
        for (const std::string& word : words) {
            args.push_back(word.c_str());
            m_lastCommand += ' ';
            m_lastCommand += word;
        }
        if (!m_host) {
            m_lastError = "no host";
            return -1;
        }
        // probe() passes its directory, because m_info has no root until connect().
        const char* where = directory ? directory : m_info.workingCopyRoot.c_str();
        const int result = m_host->runCommand(args, where);
        m_lastError = joined(m_host->standardError());
        return result;
    }

    // A command that changes the working copy: the cached status goes.
    bool change(const Args& words, const Args& environment = Args())
    {
        // Purged before the run and whatever its result, since a command that fails may still have
        // changed something.
        purgeStatus();
        return run(words, nullptr, environment) == 0;
    }

    // Clears the last command so that the refusal does not appear to come from it. Always
    // returning false lets callers refuse in one statement.
    bool refuse(const std::string& error)
    {
        m_lastCommand.clear();
        m_lastError = error;
        return false;
    }

    // Runs the command with its standard output in the capture file and
    // reads it: output with NUL bytes cannot pass as lines. Output past the
    // host's limit fails the command, as it does for output lines.
    bool capture(Args words, std::string* output)
    {
        output->clear();
        if (m_captureFile.empty())
            return refuse("no temporary file for git output");
        // words is the function's own copy, so the redirection can be appended without altering
        // the caller's list.
        words.push_back(">");
        words.push_back(m_captureFile);
        if (run(words) != 0)
            return false;
        const scgit::CaptureRead read = scgit::readCapture(m_captureFile.c_str(), scgit::kCaptureLimit, output);
        switch (read) {
        case scgit::CaptureRead::Read:
            return true;
        case scgit::CaptureRead::TooLarge:
            return refuse("git's output passed the limit of " + std::to_string(scgit::kCaptureLimit >> 20) + " MiB");
        default:
            return refuse("cannot read git's output");
        }
    }

    // A failure leaves m_statusKnown false, and the next fileStatus() asks again. The upstream
    // part is optional: if its diff fails, the status still counts and no file is marked as
    // behind.
    bool queryStatus()
    {
        std::string output;
        // The branch headers bring HEAD and the upstream in the same run.
        if (!capture({"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all", "--ignored"}, &output))
            return false;
        scgit::parseGitStatus(output.data(), output.size(), &m_status);
        m_behind.clear();
        if (m_status.hasUpstream && m_status.behind > 0) {
            std::string changed;
            // The three dots compare the merge base with the upstream, so files changed only in
            // local commits are not listed.
            if (capture({"diff", "--name-only", "-z", "HEAD...@{u}"}, &changed)) {
                size_t at = 0;
                while (at < changed.size()) {
                    size_t end = changed.find('\0', at);
                    if (end == std::string::npos)
                        end = changed.size();
                    if (end > at)
                        m_behind.insert(changed.substr(at, end - at));
                    at = end + 1;
                }
            }
        }
        knownRevisions(m_status.headCommit);
        m_statusKnown = true;
        return true;
    }

    // The last commit and author of every file the recent history touched,
    // from one log run instead of one per file; older files are asked for
    // one by one.
    void knownRevisions(const std::string& head)
    {
        // Last commits change only with HEAD: a new query keeps them.
        if (head == m_revisionsHead && !head.empty())
            return;
        // The head is recorded before the log runs. If the log fails, the same head does not start
        // it again, and revisions() looks the files up one by one.
        m_revisions.clear();
        m_revisionsHead = head;
        if (head.empty())
            return;
        std::string output;
        // The bytes 1 and 2 mark the hash and the author, which tells a commit's header apart from
        // the file names that share the NUL-separated output.
        if (!capture({"log", "-z", "--max-count=1000", "--format=%x01%h%x02%an", "--name-only", "HEAD"}, &output))
            return;
        std::string hash;
        std::string author;
        size_t at = 0;
        while (at < output.size()) {
            size_t end = output.find('\0', at);
            if (end == std::string::npos)
                end = output.size();
            std::string field = output.substr(at, end - at);
            at = end + 1;
            // A commit's header opens a field.
            const size_t header = field.find('\1');
            if (header != std::string::npos) {
                const size_t separator = field.find('\2', header);
                const size_t lineEnd = field.find('\n', header);
                if (separator == std::string::npos)
                    continue;
                // For byte 1, "ab12", byte 2, "Ann", a line feed and "a.c", header is 0 and
                // separator is 5, so the hash is the 4 characters from index 1. The author ends at
                // the line feed, and "a.c" remains as the field.
                hash = field.substr(header + 1, separator - header - 1);
                author = field.substr(separator + 1,
                                      (lineEnd == std::string::npos ? field.size() : lineEnd) - separator - 1);
                field = lineEnd == std::string::npos ? std::string() : field.substr(lineEnd + 1);
            }
            // The first name follows the header's line feed, in its field or
            // the next one.
            while (!field.empty() && field[0] == '\n')
                field.erase(0, 1);
            // The log runs from new to old and emplace keeps an existing entry, so each file
            // retains its newest commit. The names in later fields belong to the last header read.
            if (!field.empty() && !hash.empty())
                m_revisions.emplace(field, Revisions{hash, author});
        }
    }

    // The abbreviated hash and the author of the last commit on HEAD that touched a file.
    struct Revisions {
        std::string local;
        std::string author;
    };

    // Fills the members that fileStatus() points to. Each answer is cached, even an empty one
    // after a failed command, so a file without history costs one run and not one per call.
    void revisions(const std::string& name)
    {
        auto found = m_revisions.find(name);
        if (found == m_revisions.end()) {
            Revisions known;
            if (run({"log", "-1", "--format=%h%n%an", "HEAD", "--", dotted(name.c_str())}) == 0) {
                const auto& lines = m_host->standardOutput();
                auto line = lines.begin();
                if (line != lines.end())
                    known.local = *line++;
                if (line != lines.end())
                    known.author = *line;
            }
            found = m_revisions.emplace(name, known).first;
        }
        m_localRevision = found->second.local;
        m_author = found->second.author;
        // Only a file that changed upstream gets a remote revision; for the others it stays empty.
        // These are kept apart from m_revisions because a fetch can change them while HEAD stays.
        if (!m_behind.count(name))
            return;
        auto remote = m_remoteRevisions.find(name);
        if (remote == m_remoteRevisions.end()) {
            std::string revision;
            if (run({"log", "-1", "--format=%h", "@{u}", "--", dotted(name.c_str())}) == 0)
                revision = firstLine(m_host->standardOutput());
            remote = m_remoteRevisions.emplace(name, revision).first;
        }
        m_remoteRevision = remote->second;
    }

    bool commitPaths(const std::vector<std::string>& paths, const std::string& comment)
    {
        // One word with its option: a comment such as ">" alone would be
        // read as a redirection.
        Args words = {"commit", "-q", "--message=" + (comment.empty() ? std::string("(no comment)") : comment), "--"};
        // Given paths, git commits just those files in their present state and leaves other staged
        // changes out.
        words.insert(words.end(), paths.begin(), paths.end());
        return change(words);
    }

    // A repository directory of the explorer (the root's name first) as a
    // path inside the tree.
    std::string treePath(const char* directory) const
    {
        // With the root name "app", "app" gives an empty path and "app/src/" gives "src". The
        // comparison includes the slash, so "app2/src" is not cut.
        std::string path = directory ? directory : "";
        const std::string& root = m_rootName;
        if (path == root)
            return std::string();
        if (!root.empty() && path.compare(0, root.size() + 1, root + "/") == 0)
            path = path.substr(root.size() + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        return path;
    }

    // Also guards against null, so callers may use the name freely once this returns true. The
    // leading dash has to be caught before git runs, as it would be read as an option.
    bool validBranch(const char* name)
    {
        if (!name || !*name || *name == '-')
            return refuse("invalid branch name");
        return run({"check-ref-format", "--branch", name}) == 0;
    }

    // In seconds, kept between 1 and 86400 by setOption().
    int m_networkTimeOut = 60;
    SourceCodeControlSystemProviderInterfaceHelpers* m_host = nullptr;
    SourceControlRepositoryInfo m_probed;
    // Set by connect() from m_probed and emptied by disconnect(). Its root is the default
    // directory of every command.
    SourceControlRepositoryInfo m_info;
    std::string m_captureFile;
    std::string m_lastCommand;
    std::string m_lastError;
    bool m_statusKnown = false;
    scgit::GitStatusResult m_status;
    std::set<std::string> m_behind;
    std::unordered_map<std::string, Revisions> m_revisions;
    // The commit that m_revisions was read for; a different HEAD makes that map stale.
    std::string m_revisionsHead;
    std::unordered_map<std::string, std::string> m_remoteRevisions;
    std::string m_statusText;
    std::string m_localRevision;
    std::string m_remoteRevision;
    std::string m_author;
    std::string m_rootName;
    std::vector<std::string> m_entries;
    size_t m_nextEntry = 0;
    bool m_inOperation = false;
    bool m_pulled = false;
    std::vector<std::string> m_commitPaths;
    std::string m_comment;
    std::vector<std::string> m_branches;
    std::string m_currentBranch;
    // The checked-out branch that deleteBranch() was asked to delete, until the next
    // switchBranch() takes it.
    std::string m_deleteAfterSwitch;
};

} // namespace

// C linkage and default visibility keep the plain name visible, so it can be looked up in the
// loaded library. The caller owns the provider and gives it back through the release function
// below.
extern "C" __attribute__((visibility("default"))) SourceCodeControlSystemInterface*
AllocateSourceCodeControlSystemInterface()
{
    return new GitProvider;
}

extern "C" __attribute__((visibility("default"))) void
ReleaseSourceCodeControlSystemInterface(SourceCodeControlSystemInterface* provider)
{
    // The cast makes the concrete destructor run, which removes the capture file. It is valid only
    // for a provider that came from the function above, or for null.
    delete static_cast<GitProvider*>(provider);
}
