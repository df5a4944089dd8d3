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
    void destroy();

    void* address() const { return m_address; }
    unsigned length() const { return m_length; }

protected:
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
    // tries: 0 one attempt, -1 block, n > 0 up to n attempts 1 ms apart.
    bool wait(int tries);
    void post();
    void unlink();

private:
    sem_t* m_handle = nullptr;
    const char* m_name = nullptr;
};
