#include "SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Where glibc keeps the objects of shm_open and sem_open.
const char kSharedMemoryDirectory[] = "/dev/shm";

bool isPrivateToThisUser(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

SharedMemory::SharedMemory() = default;

// Unmaps and closes; only destroy removes the name.
SharedMemory::~SharedMemory()
{
    if (m_address)
        munmap(m_address, m_length);
    if (m_fd >= 0)
        close(m_fd);
}

bool SharedMemory::create(const char* name, unsigned size)
{
    int fd = shm_open(name, O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A mapping longer than the object would fault on first touch.
    if (ftruncate(fd, size) != 0 || !map(fd, name, size)) {
        close(fd);
        shm_unlink(name);
        return false;
    }
    return true;
}

bool SharedMemory::createExclusive(const char* name, unsigned size)
{
    struct statvfs room;
    if (statvfs(kSharedMemoryDirectory, &room) != 0 ||
        static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < size)
        return false;
    shm_unlink(name);
    int fd = shm_open(name, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (!isPrivateToThisUser(fd) || ftruncate(fd, size) != 0 || !map(fd, name, size)) {
        close(fd);
        shm_unlink(name);
        return false;
    }
    return true;
}

bool SharedMemory::open(const char* name, unsigned size)
{
    int fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct stat st;
    if (!isPrivateToThisUser(fd) || fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(size) ||
        !map(fd, name, size)) {
        close(fd);
        return false;
    }
    return true;
}

bool SharedMemory::map(int fd, const char* name, unsigned size)
{
    void* address = size ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (address == MAP_FAILED)
        return false;
    if (m_address)
        munmap(m_address, m_length);
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
    m_address = address;
    m_length = size;
    m_name = name;
    return true;
}

void SharedMemory::destroy()
{
    if (m_address)
        munmap(m_address, m_length);
    m_address = nullptr;
    m_length = 0;
    if (m_fd >= 0) {
        shm_unlink(m_name);
        close(m_fd);
    }
    m_fd = -1;
}

NamedSemaphore::NamedSemaphore() = default;

NamedSemaphore::~NamedSemaphore()
{
    if (m_handle)
        sem_close(m_handle);
}

bool NamedSemaphore::create(const char* name, unsigned initialValue)
{
    m_name = name;
    return adopt(sem_open(name, O_CREAT, 0600, initialValue), name);
}

bool NamedSemaphore::createExclusive(const char* name, unsigned initialValue)
{
    sem_unlink(name);
    return adopt(sem_open(name, O_CREAT | O_EXCL, 0600, initialValue), name);
}

bool NamedSemaphore::open(const char* name)
{
    return adopt(sem_open(name, 0), name);
}

bool NamedSemaphore::adopt(sem_t* handle, const char* name)
{
    if (handle == SEM_FAILED)
        return false;
    if (m_handle)
        sem_close(m_handle);
    m_handle = handle;
    m_name = name;
    return true;
}

bool NamedSemaphore::wait(int tries)
{
    if (!m_handle)
        return false;
    if (tries == 0) {
        if (sem_trywait(m_handle) == 0)
            return true;
        if (errno != EAGAIN)
            perror("sem_trywait");
        return false;
    }
    if (tries < 0) {
        for (;;) {
            if (sem_wait(m_handle) == 0)
                return true;
            if (errno != EINTR) {
                perror("sem_wait");
                return false;
            }
        }
    }
    for (int i = 0; i < tries; ++i) {
        if (sem_trywait(m_handle) == 0)
            return true;
        if (errno != EINTR && errno != EAGAIN) {
            perror("sem_trywait");
            return false;
        }
        usleep(1000);
    }
    return false;
}

bool NamedSemaphore::waitFor(int milliseconds)
{
    if (!m_handle)
        return false;
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    for (;;) {
        if (sem_clockwait(m_handle, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno != EINTR) {
            if (errno != ETIMEDOUT)
                perror("sem_clockwait");
            return false;
        }
    }
}

void NamedSemaphore::post()
{
    if (m_handle && sem_post(m_handle) != 0)
        perror("sem_post");
}

void NamedSemaphore::unlink()
{
    if (m_handle)
        sem_unlink(m_name);
}
