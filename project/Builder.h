#pragma once

// Builder: the receiver of one build's steps and reports; the build engine's
// builders derive from it. The base reports nothing.

#include <QString>

class Builder {
public:
    virtual ~Builder() = default;

    // A note of the current build step.
    virtual void note(const QString&) {}
    // A plain progress text of the current build step.
    virtual void message(const QString&) {}
};
