#pragma once
// A serial port opened with its line settings, read and written with
// time-outs over a non-blocking device.
#include "HDataLink.h"

class HSerialLink : public HDataLink {
public:
    // data bits 5, 6, 7, else 8; parity 0 none, 1 even, 2 odd, else none;
    // stop bits 0 one, else two; flow control 0 none, 1 XON/XOFF, 2 RTS/CTS,
    // else none. Throws HException when the port cannot be opened or set up.
    HSerialLink(const char* device, int baudRate, int dataBits, int parity, int stopBits, int flowControl);
    ~HSerialLink() override;

    // Return what arrived or went out before a failure or the time-out.
    int read(unsigned char* buffer, int count) override;
    int write(const unsigned char* data, int count) override;
    // Discards unread input and unsent output.
    void flush() override;
    void setTimeouts(unsigned readMs, unsigned writeMs) override;

    // Throws HException; the port stays open.
    void setBaudRate(int baudRate);
    // Raise (true) or drop the modem line; the ioctl's result.
    int setDTR(bool on);
    int setRTS(bool on);
    // Waits until written output has gone out; tcdrain's result.
    int drainOutput();
    // Reads until the line has been silent for 250 ms; the number of bytes
    // thrown away, -1 on a failure.
    int discardInput();

private:
    int m_fd = -1;
};
