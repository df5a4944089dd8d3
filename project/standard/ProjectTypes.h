#pragma once

// Build kinds of solution elements; a build kind also indexes the stage option
// sets. The flags of a build request are in project/builder/Builder.h.

enum class BuildKind : int {
    None = 0,
    Excluded = 1,
    CompileC = 2,
    CompileCpp = 3,
    Assemble = 4,
    ExternalBuild = 5,
    Link = 7,
    Archive = 8,
    Stage = 9,
    Combine = 10
};

// Number of stage option sets, one per build-kind value.
constexpr int BuildKindCount = 11;
