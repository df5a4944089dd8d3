#pragma once
// A byte stream over one owned buffer: a read position, the end of the data
// and the end of the storage.
#include <cstddef>
#include <memory>

class HByteStream {
public:
    HByteStream();
    virtual ~HByteStream();

    HByteStream(const HByteStream&) = delete;
    HByteStream& operator=(const HByteStream&) = delete;

    const unsigned char* data() const { return m_buffer.get(); }
    // Bytes of data in the buffer, read or not.
    size_t size() const { return static_cast<size_t>(m_end - m_buffer.get()); }
    size_t capacity() const { return m_capacity; }
    size_t remaining() const { return static_cast<size_t>(m_end - m_position); }
    bool atEnd() const { return m_position >= m_end; }

    // The next byte, or -1 at the end of the data.
    int readByte();
    // Copies up to count bytes from the position; returns how many.
    size_t read(void* destination, size_t count);

protected:
    // Takes buffer as the stream's storage and makes all of it the data.
    void replaceBuffer(std::unique_ptr<unsigned char[]> buffer, size_t size);

    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_capacity;
    unsigned char* m_position;
    unsigned char* m_end;
    unsigned char* m_storageEnd;
};
