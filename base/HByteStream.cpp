#include "HByteStream.h"

#include <cstring>

namespace {
const size_t InitialCapacity = 1024;
}

HByteStream::HByteStream()
    : m_buffer(new unsigned char[InitialCapacity]), m_capacity(InitialCapacity), m_position(m_buffer.get()),
      m_end(m_buffer.get()), m_storageEnd(m_buffer.get() + InitialCapacity)
{
}

HByteStream::~HByteStream() = default;

int HByteStream::readByte()
{
    if (m_position >= m_end)
        return -1;
    return *m_position++;
}

size_t HByteStream::read(void* destination, size_t count)
{
    const size_t n = count < remaining() ? count : remaining();
    if (n > 0)
        std::memcpy(destination, m_position, n);
    m_position += n;
    return n;
}

void HByteStream::replaceBuffer(std::unique_ptr<unsigned char[]> buffer, size_t size)
{
    m_buffer = std::move(buffer);
    m_capacity = size;
    m_position = m_buffer.get();
    m_end = m_buffer.get() + size;
    m_storageEnd = m_end;
}
