#pragma once
// One shape for every byte channel to a target or a device: read and write
// a number of bytes.

class HIOInterface {
public:
    virtual ~HIOInterface() = default;

    // Returns the number of bytes read into buffer, at most count.
    virtual int read(unsigned char* buffer, int count) = 0;
    // Returns the number of bytes written from data, at most count.
    virtual int write(const unsigned char* data, int count) = 0;
};
