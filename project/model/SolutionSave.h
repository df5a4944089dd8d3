#pragma once

// What saving solution files reports: the handler asked when a file cannot
// be written and the exception of a save that failed.

#include "base/HException.h"

#include <QString>

class ProjectElement;

class ProjectFileSaveErrorHandler {
public:
    virtual ~ProjectFileSaveErrorHandler() = default;
    // True when the caller should try to write the solution's file once more.
    virtual bool handleSaveError(ProjectElement* solution) = 0;
};

// A solution file could not be written; solutions saved before it stay saved.
class SolutionSaveError : public HException {
public:
    // path is the solution's file, for the message "cannot save <path>".
    SolutionSaveError(ProjectElement* givenSolution, const QString& path)
        : HException(("cannot save " + path).toStdString()), solution(givenSolution)
    {
    }

    ProjectElement* solution;
};
