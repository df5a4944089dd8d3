#include "HSerialLink.h"

#include "HException.h"
#include "HostServices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The system takes speeds as B-constants; callers give bits per second.
struct Speed {
    int baud;
    speed_t code;
};

const Speed speeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// An unknown rate fails like a device that rejects it when the settings are applied.
bool setSpeed(termios& attributes, int baudRate)
{
    for (const Speed& s : speeds) {
        if (s.baud == baudRate)
            return cfsetispeed(&attributes, s.code) == 0 && cfsetospeed(&attributes, s.code) == 0;
    }
    errno = EINVAL;
    return false;
}

[[noreturn]] void throwSystemError(const char* what, int error)
{
    throw HException(std::string(what) + " error " + std::strerror(error) + "(" + std::to_string(error) + ")");
}

// Repeats `attempt` on the rest of the count until all of it has moved, a
// failure other than "try again" or the time-out. Waits for readiness between
// attempts; a descriptor that reports readiness without moving anything (a
// hung-up line) is retried at a slow pace instead of in a busy loop.
template <typename Attempt> int transfer(int fd, short event, unsigned timeoutMs, int count, Attempt attempt)
{
    if (count <= 0)
        return 0;
    const uint32_t start = nowMs();
    int done = 0;
    bool wasReady = false;
    for (;;) {
        const ssize_t n = attempt(done, count - done);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return done;
        if (n > 0)
            done += static_cast<int>(n);
        if (done >= count)
            return count;
        const uint32_t elapsed = nowMs() - start;
        if (elapsed >= timeoutMs)
            return done;
        const int remaining = static_cast<int>(std::min<uint32_t>(timeoutMs - elapsed, INT_MAX));
        if (n <= 0 && wasReady) {
            sleepMs(static_cast<unsigned>(std::min(remaining, 10)));
            wasReady = false;
            continue;
        }
        pollfd p = {fd, event, 0};
        wasReady = poll(&p, 1, remaining) > 0;
    }
}

} // namespace

HSerialLink::HSerialLink(const char* device, int baudRate, int dataBits, int parity, int stopBits, int flowControl)
{
    setTimeouts(1000, 1000);
    m_fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throwSystemError("open", errno);

    const auto fail = [this](const char* what) {
        const int error = errno;
        close(m_fd);
        m_fd = -1;
        throwSystemError(what, error);
    };

    termios t;
    if (tcgetattr(m_fd, &t) != 0)
        fail("tcgetattr");

    cfmakeraw(&t);
    t.c_iflag &= ~tcflag_t(INPCK | IXON | IXOFF);
    t.c_cflag &= ~tcflag_t(CSTOPB | CREAD | HUPCL | CLOCAL | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    if (!setSpeed(t, baudRate))
        fail("tcsetattr");

    t.c_cflag &= ~tcflag_t(CSIZE);
    switch (dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }

    switch (parity) {
    case 0:
        t.c_cflag &= ~tcflag_t(PARENB | PARODD);
        break;
    case 1:
        t.c_cflag = (t.c_cflag & ~tcflag_t(PARODD)) | PARENB;
        break;
    case 2:
        t.c_cflag |= PARENB | PARODD;
        break;
    default:
        break;
    }

    if (stopBits != 0)
        t.c_cflag |= CSTOPB;
    else
        t.c_cflag &= ~tcflag_t(CSTOPB);

    switch (flowControl) {
    case 0:
        t.c_cflag &= ~tcflag_t(CRTSCTS);
        t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
        break;
    case 1:
        t.c_cflag &= ~tcflag_t(CRTSCTS);
        t.c_iflag |= IXON | IXOFF | IXANY;
        break;
    case 2:
        t.c_cflag |= CRTSCTS;
        t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
        break;
    default:
        break;
    }

    if (tcflush(m_fd, TCIFLUSH) != 0)
        fail("tcflush");
    if (tcsetattr(m_fd, TCSANOW, &t) != 0)
        fail("tcsetattr");
}

HSerialLink::~HSerialLink()
{
    if (m_fd >= 0)
        close(m_fd);
}

int HSerialLink::read(unsigned char* buffer, int count)
{
    return transfer(m_fd, POLLIN, m_readTimeout, count,
                    [&](int done, int rest) { return ::read(m_fd, buffer + done, static_cast<size_t>(rest)); });
}

int HSerialLink::write(const unsigned char* data, int count)
{
    return transfer(m_fd, POLLOUT, m_writeTimeout, count,
                    [&](int done, int rest) { return ::write(m_fd, data + done, static_cast<size_t>(rest)); });
}

void HSerialLink::flush()
{
    tcflush(m_fd, TCIOFLUSH);
}

void HSerialLink::setTimeouts(unsigned readMs, unsigned writeMs)
{
    m_readTimeout = readMs;
    m_writeTimeout = writeMs;
}

void HSerialLink::setBaudRate(int baudRate)
{
    termios t;
    if (tcgetattr(m_fd, &t) != 0)
        throwSystemError("tcgetattr", errno);
    if (!setSpeed(t, baudRate))
        throwSystemError("tcsetattr", errno);
    if (tcflush(m_fd, TCIFLUSH) != 0)
        throwSystemError("tcflush", errno);
    if (tcsetattr(m_fd, TCSANOW, &t) != 0)
        throwSystemError("tcsetattr", errno);
}

int HSerialLink::setDTR(bool on)
{
    int bits = TIOCM_DTR;
    return ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

int HSerialLink::setRTS(bool on)
{
    int bits = TIOCM_RTS;
    return ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits);
}

int HSerialLink::drainOutput()
{
    return tcdrain(m_fd);
}

int HSerialLink::discardInput()
{
    int count = 0;
    for (;;) {
        pollfd p = {m_fd, POLLIN, 0};
        const int ready = poll(&p, 1, 250);
        if (ready == 0)
            return count;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        unsigned char byte;
        const ssize_t n = ::read(m_fd, &byte, 1);
        if (n == 1)
            ++count;
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return -1; // the line is gone: waiting again would report it ready forever
    }
}
