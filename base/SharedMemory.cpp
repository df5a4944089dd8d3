#include "SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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
    void* address =
        ftruncate(fd, size) == 0 ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (address == MAP_FAILED) {
        close(fd);
        shm_unlink(name);
        return false;
    }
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
    sem_t* handle = sem_open(name, O_CREAT, 0600, initialValue);
    if (handle == SEM_FAILED)
        return false;
    if (m_handle)
        sem_close(m_handle);
    m_handle = handle;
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
