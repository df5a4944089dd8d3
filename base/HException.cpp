#include "HException.h"

#include <atomic>

namespace {
std::atomic<long> g_liveExceptions{0};
}

HException::HException(const std::string& text) : message(text)
{
    ++g_liveExceptions;
}

HException::HException(const char* text) : message(text ? text : "")
{
    ++g_liveExceptions;
}

HException::HException(const HException& other) : message(other.message)
{
    ++g_liveExceptions;
}

HException::~HException()
{
    --g_liveExceptions;
}

long HException::liveCount()
{
    return g_liveExceptions.load();
}
