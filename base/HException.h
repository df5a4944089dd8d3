#pragma once
// The program's exception: one finished message ready to show.
#include <string>

class HException {
public:
    explicit HException(const std::string& text);
    explicit HException(const char* text);
    HException(const HException& other);
    HException& operator=(const HException& other) = default;
    virtual ~HException();

    // Number of HException objects alive in the process.
    static long liveCount();

    std::string message;
};
