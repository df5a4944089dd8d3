#pragma once
// Parser for the command lines of the system's own programs: options from a
// table, plain arguments, and indirect files named with a leading "@".
// Parsing may run in several passes; each option acts in one pass only.
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class OptionParser {
public:
    // A member function of the owner, called with the option's name and its
    // value (null for a switch).
    typedef void (OptionParser::*Handler)(const char* name, const char* value);

    enum Kind { Switch = 0, Valued = 1, Prefix = 2 };

    static const int MaxIndirectDepth = 100;
    static const int MaxWords = 256;

    OptionParser();
    virtual ~OptionParser();

    OptionParser(const OptionParser&) = delete;
    OptionParser& operator=(const OptionParser&) = delete;

    void parse(int argc, const char* const* argv, int pass);
    void parseIndirectFile(const char* fileName, int pass);
    void parseString(const char* text, int pass);
    // Splits one line into at most MaxWords words; returns their count, 0
    // after an error. fileName null means a command line. The words stay
    // valid as long as the parser.
    int splitLine(const char* fileName, int lineNumber, const char* line, char** words);

protected:
    // Receives each plain argument, in pass 1 only.
    virtual void argument(const char* text) = 0;
    virtual std::ostream& errorStream() = 0;

    void addOption(const char* name, Kind kind, Handler handler, int pass = 1);
    // Without a handler: *flagTarget becomes true and *valueTarget receives
    // the value; either may be null.
    void addOption(const char* name, Kind kind, const char** valueTarget, bool* flagTarget, int pass = 1);

private:
    struct Option {
        int kind;
        bool hasHandler;
        Handler handler;
        const char** valueTarget;
        bool* flagTarget;
        int pass;
    };

    // Descending order of the names, so a longer prefix option is found
    // before a shorter one that begins it.
    std::map<std::string, Option, std::greater<std::string>> m_options;
    int m_depth;
    std::vector<std::unique_ptr<char[]>> m_words;
};
