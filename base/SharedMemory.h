#pragma once
// Named POSIX shared memory and named semaphores, created by this side of a
// conversation with a partner program that opens the same names.
#include <semaphore.h>

// One shared-memory object of a fixed size, mapped into the caller.
class SharedMemory {
public:
    SharedMemory();
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // `name` must stay alive while the object is held.
    bool create(const char* name, unsigned size);
    // Like create, but removes any object of the name first and then creates
    // it afresh, so that no other user can have planted or opened it. False
    // also when the shared-memory file system cannot hold `size` bytes, where
    // the mapping would fault on first touch.
    bool createExclusive(const char* name, unsigned size);
    // Maps an object that another program of this user created, of exactly
    // `size` bytes and readable by nobody else.
    bool open(const char* name, unsigned size);
    void destroy();

    void* address() const { return m_address; }
    unsigned length() const { return m_length; }

protected:
    bool map(int fd, const char* name, unsigned size);

    int m_fd = -1;
    void* m_address = nullptr;
    unsigned m_length = 0;
    const char* m_name = nullptr;
};

// A named counting semaphore.
class NamedSemaphore {
public:
    NamedSemaphore();
    ~NamedSemaphore();
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // `name` must stay alive while the object is held.
    bool create(const char* name, unsigned initialValue);
    // Removes any semaphore of the name, then creates it afresh.
    bool createExclusive(const char* name, unsigned initialValue);
    // Opens a semaphore that another program created.
    bool open(const char* name);
    // tries: 0 one attempt, -1 block, n > 0 up to n attempts 1 ms apart.
    bool wait(int tries);
    // Blocks up to `milliseconds`, waking as soon as the semaphore is posted.
    bool waitFor(int milliseconds);
    void post();
    void unlink();

private:
    bool adopt(sem_t* handle, const char* name);

    sem_t* m_handle = nullptr;
    const char* m_name = nullptr;
};
