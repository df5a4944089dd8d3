#pragma once

// What saving solution files reports: the handler asked when a file cannot
// be written and the exception of a save that failed.

class ProjectElement;

class ProjectFileSaveErrorHandler {
public:
    virtual ~ProjectFileSaveErrorHandler() = default;
    // True when the caller should try to write the solution's file once more.
    virtual bool handleSaveError(ProjectElement* solution) = 0;
};

// A solution file could not be written; solutions saved before it stay saved.
class SolutionSaveError {
public:
    explicit SolutionSaveError(ProjectElement* givenSolution) : solution(givenSolution) {}
    virtual ~SolutionSaveError() = default;

    ProjectElement* solution;
};
