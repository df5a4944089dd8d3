#pragma once
// Runs a function on a thread with a small native stack (2 MiB unless given),
// as a script host's worker thread might have; an exception it throws is
// rethrown in the caller.
#include <pthread.h>

#include <exception>
#include <functional>
#include <stdexcept>

inline void runOnSmallStack(const std::function<void()>& function, size_t stackBytes = size_t(2) << 20)
{
    struct Job {
        const std::function<void()>* function;
        std::exception_ptr error;
    } job{&function, nullptr};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const int failed = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            Job* j = static_cast<Job*>(argument);
            try {
                (*j->function)();
            } catch (...) {
                j->error = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (failed)
        throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}
