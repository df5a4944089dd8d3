#pragma once

// Running the tools that tests compare against: whether one is installed,
// a command's failure, and the lines of what it printed.

#include "TestSupport.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// Whether the shell finds the program.
inline bool haveProgram(const std::string& name)
{
    int status = 0;
    commandOutput("command -v " + shellQuote(name) + " >/dev/null 2>&1", &status);
    return status == 0;
}

// "NAME is not installed" for the first program the shell does not find, else
// empty.
inline std::string missingProgram(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!haveProgram(name))
            return std::string(name) + " is not installed";
    }
    return std::string();
}

// Runs a shell command; the command and its output when it failed, else empty.
inline std::string commandFailure(const std::string& command)
{
    int status = 0;
    const std::string output = commandOutput(command + " 2>&1", &status);
    return status == 0 ? std::string() : command + ": " + output;
}

// Runs the commands in order up to the first that fails; its failure, else empty.
inline std::string firstCommandFailure(std::initializer_list<std::string> commands)
{
    for (const std::string& command : commands) {
        const std::string failure = commandFailure(command);
        if (!failure.empty())
            return failure;
    }
    return std::string();
}

// The lines of the text, without their newlines.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}
