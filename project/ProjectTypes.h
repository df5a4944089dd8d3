#pragma once

// Build kinds of solution elements and the flags of a request for build
// steps; a build kind also indexes the stage option sets.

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

struct BuildFlag {
    enum : int {
        Clean = 0x1,
        AlwaysRebuild = 0x2,
        NoCommands = 0x4,
        Quiet = 0x8,
        ElementOnly = 0x10,
        NoBanner = 0x100,
        NoDependencyFiles = 0x200,
        NoUnityBuild = 0x400
    };
};
