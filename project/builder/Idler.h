#pragma once

// Idler: how a build reports waiting and progress. The plain Idler does
// nothing; waitForBuilders only idles.

#include <QString>

class Builder;
class ProjectElement;

class Idler {
public:
    virtual ~Idler() = default;

    // Called whenever the caller waits.
    virtual void idle() {}
    // Open the progress group of (element, configuration) expecting total steps.
    virtual void beginOperation(ProjectElement*, const QString&, const QString&, int) {}
    // One more step of the group of (element, configuration) or of the
    // nearest enclosing element that has a group.
    virtual void updateOperation(ProjectElement*, const QString&) {}
    virtual void endOperation(ProjectElement*, const QString&) {}
    // Forget every open group.
    virtual void dropOperations() {}
    // Wait until one of the first count builders may have progressed.
    virtual void waitForBuilders(int, Builder**) { idle(); }
};
