#include "HostServices.h"

#include "HostValues.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

namespace {
std::string g_rezovoDir;

// Leading decimal number of text, advancing past it; 0 when there is none.
unsigned readVersionPart(const char*& text)
{
    unsigned value = 0;
    while (*text >= '0' && *text <= '9') {
        if (value < 1000)
            value = value * 10 + static_cast<unsigned>(*text - '0');
        ++text;
    }
    return value > 255 ? 255 : value;
}

uint32_t computeOsVersion()
{
    struct utsname info;
    if (uname(&info) != 0)
        return 0;
    const char* p = info.release;
    unsigned parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        parts[i] = readVersionPart(p);
        if (*p != '.')
            break;
        ++p;
    }
    return parts[0] * 65536u + parts[1] * 256u + parts[2];
}
} // namespace

void sleepMs(unsigned milliseconds)
{
    struct timespec request;
    request.tv_sec = milliseconds / 1000;
    request.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    struct timespec remaining;
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

uint32_t nowMs()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    const uint64_t ms = static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    return static_cast<uint32_t>(ms);
}

int getKey()
{
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return getchar();
    struct termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    const int c = getchar();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return c;
}

bool terminalSize(int* columns, int* rows)
{
    struct winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return false;
    if (columns)
        *columns = size.ws_col;
    if (rows)
        *rows = size.ws_row;
    return true;
}

bool isRoot()
{
    return getuid() == 0;
}

void setHomeFromPasswd()
{
    const struct passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && *entry->pw_dir)
        setenv("HOME", entry->pw_dir, 1);
}

int setEnv(const char* name, const char* value)
{
    if (!name || !value) {
        errno = EINVAL;
        return -1;
    }
    return setenv(name, value, 1);
}

const char* hostArchitecture()
{
    return kHostArchitecture;
}

uint32_t osVersion()
{
    static const uint32_t version = computeOsVersion();
    return version;
}

long processorCount()
{
    return sysconf(_SC_NPROCESSORS_ONLN);
}

bool isParentProcess(pid_t pid)
{
    return getppid() == pid;
}

void setBaseRezovoDir(const std::string& dir)
{
    g_rezovoDir = dir;
}

const std::string& baseRezovoDir()
{
    return g_rezovoDir;
}

void* openLibrary(const char* path)
{
    if (!path)
        return nullptr;
    // The former directory is kept open so that it can be returned to even when
    // its path is not reachable by name; without it the working directory stays.
    const int former = g_rezovoDir.empty() ? -1 : open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool moved = false;
    if (former >= 0) {
        const std::string binDir = g_rezovoDir + "/bin";
        moved = chdir(binDir.c_str()) == 0;
    }
    void* handle = dlopen(path, RTLD_LAZY);
    if (moved && fchdir(former) != 0)
        perror("fchdir");
    if (former >= 0)
        close(former);
    return handle;
}

void* resolveSymbol(void* handle, const char* name)
{
    if (!handle || !name)
        return nullptr;
    return dlsym(handle, name);
}

int closeLibrary(void* handle)
{
    if (!handle)
        return -1;
    return dlclose(handle);
}

const char* libraryError()
{
    return dlerror();
}

mode_t fileCreationMask()
{
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}
