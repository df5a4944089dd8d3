#pragma once

// RadozurState: the reverse-Polish calculator's state and commands, without
// widgets. Values are raw 64-bit patterns: integers, or the bits of a double
// (width 64) or of a float in the low half (width 32).

#include <QString>

#include <cstdint>
#include <deque>

class RadozurState {
public:
    // What a command asks of the window beyond the state.
    enum Effect { NoEffect, HideDisplay, ShowDisplay, ClearConsole };

    // Word width in bits: 8, 16, 32 or 64.
    int width = 32;
    // 16, 10 or 2; 1 is floating mode.
    int radix = 16;
    // The top of the stack first.
    std::deque<uint64_t> stack;
    double taxRate = 0.175;

    // Runs one command or number; throws the failure text as a QString.
    Effect process(const QString& token);

    // Runs the blank-separated tokens of a line in order. On a failure the
    // state goes back to what it was before the line, the rest is skipped and
    // the text goes to failure. afterToken, when given, runs after each token
    // that succeeded with its effect.
    template <class AfterToken> bool processLine(const QString& line, QString* failure, AfterToken afterToken);
    bool processLine(const QString& line, QString* failure)
    {
        return processLine(line, failure, [](Effect) {});
    }

    // The text of a value as the display shows it.
    QString valueText(uint64_t value) const;

    static uint64_t doubleBits(double value);
    static double bitsDouble(uint64_t bits);
    static uint64_t floatBits(float value);
    static float bitsFloat(uint64_t bits);

private:
    uint64_t pop();
    void push(uint64_t value) { stack.push_front(value); }
    bool isFloating() const { return radix == 1; }
    void binary(QChar op);
    void floatingFunction(double (*function)(double));
    void floatingConstant(double value, uint32_t floatBits);
    void power(int exponent);
    void pushNumber(const QString& token);
};

template <class AfterToken> bool RadozurState::processLine(const QString& line, QString* failure, AfterToken afterToken)
{
    const RadozurState saved = *this;
    int start = 0;
    const int length = line.size();
    while (start < length) {
        if (line.at(start) == QLatin1Char(' ')) {
            ++start;
            continue;
        }
        int end = start;
        while (end < length && line.at(end) != QLatin1Char(' '))
            ++end;
        try {
            afterToken(process(line.mid(start, end - start)));
        } catch (const QString& text) {
            *this = saved;
            if (failure)
                *failure = text;
            return false;
        }
        start = end;
    }
    return true;
}
