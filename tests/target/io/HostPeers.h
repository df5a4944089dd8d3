// Host files that can keep a request waiting on their other end: a named
// pipe and a pseudo-terminal whose controlling side never types. A request
// that waits is released after a grace time by its Release, so that a
// regression fails the test instead of hanging it.
#pragma once

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>

// Runs release unless the scope ends first; fired() tells whether it had to.
class Release {
public:
    explicit Release(std::function<void()> release, std::chrono::milliseconds after = std::chrono::seconds(3))
        : m_thread([this, release, after] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, after, [this] { return m_finished; })) {
                  m_fired = true;
                  release();
              }
          })
    {
    }
    ~Release() { finish(); }

    // Ends the wait; true when release had run.
    bool finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Opens both ends of the pipe for a moment: a reader or writer waiting in
// open goes on.
inline void touchPipe(const QByteArray& path)
{
    const int reader = open(path.constData(), O_RDONLY | O_NONBLOCK);
    const int writer = open(path.constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        close(writer);
    if (reader >= 0)
        close(reader);
}

// A pseudo-terminal pair; name is the side a target program opens.
struct PseudoTerminal {
    int controller = -1;
    int device = -1;
    QByteArray name;

    PseudoTerminal()
    {
        char path[256] = {};
        if (openpty(&controller, &device, path, nullptr, nullptr) == 0)
            name = path;
    }
    ~PseudoTerminal()
    {
        if (device >= 0)
            close(device);
        if (controller >= 0)
            close(controller);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Text typed on the terminal; an end-of-file character (^D) at the start
    // of a line ends one waiting read with nothing.
    void type(const char* line) const
    {
        if (write(controller, line, strlen(line)) < 0)
            return;
    }
    // What the program wrote, as far as it has arrived.
    QByteArray written() const
    {
        QByteArray bytes;
        const int flags = fcntl(controller, F_GETFL);
        fcntl(controller, F_SETFL, flags | O_NONBLOCK);
        char chunk[256];
        for (int quiet = 0; quiet < 50;) {
            const ssize_t n = read(controller, chunk, sizeof chunk);
            if (n > 0) {
                bytes.append(chunk, int(n));
                quiet = 0;
            } else {
                ++quiet;
                usleep(2000);
            }
        }
        fcntl(controller, F_SETFL, flags);
        return bytes;
    }
};
