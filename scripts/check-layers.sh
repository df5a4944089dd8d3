#!/bin/sh
# Checks the include rules of the source tree; run before every build.
# - A library includes only the libraries below it (the table below); tests of
#   a library are held to the same table. tools/ and bench/ may use any library.
# - No library includes tools/, tests/ or bench/.
# - A header of the including file's own folder is named plainly, any other
#   by its path from the repository root; tests also name tests/support
#   headers plainly.
set -e
cd "$(dirname "$0")/.."

# Each library with the libraries it may include directly; what those may
# include follows. dwarf (the debug-information reader) reads ELF files
# through objfile and sits beside the command-line road, which uses only its
# expression library; its debugger interface reads memory-map elements of
# project. gui is one library whose topic folders are ordered like libraries,
# each row naming the folder below it; the row gui stands for the whole
# library.
layers='
base
qtx base
qtx/q3 qtx
qtx/widgets qtx/q3
images qtx/widgets
dwarf/expression base
objfile qtx
dwarf objfile dwarf/expression project
project qtx dwarf/expression
toolchains project objfile
import toolchains
build import
cli build
target project objfile script/host
target/gdb target
target/io target/gdb
target/stapl target
script/engine base
script/host script/engine project dwarf
forth/core base
forth/words forth/core
gui/core images project
gui/style gui/core
gui/commands gui/style
gui/widgets gui/commands objfile
gui/lists gui/widgets
gui/docking gui/lists
gui/output gui/docking
gui/properties gui/output import
gui/options gui/properties
gui/menubuilder gui/options
gui gui/menubuilder
app gui script/host toolchains target build
app/main app app/debugger editor editor/tokenizers editor/clang help packages windows vcs/diff vcs/sourcecontrol windows/explorer windows/projectdialogs
editor/tokenizers gui
editor/clang toolchains target
editor editor/tokenizers editor/clang app forth/words
app/debugger app editor/tokenizers debugger target/io target/stapl build
packages/core project
packages packages/core help
help app help/updates help/crash
help/updates app
help/crash app
debugger objfile dwarf target target/gdb target/io script/host script/engine
windows/shapes qtx/q3
windows/binary gui
windows/debug app debugger
windows/debug/memory windows/debug windows/binary
windows/explorer app objfile packages/core
windows/search/core qtx
windows/search windows/search/core editor app
windows/debug/variables windows/debug editor
windows windows/binary windows/shapes windows/debug/memory windows/search windows/debug/variables app
vcs/linediff
vcs/diff vcs/linediff gui app
vcs/sourcecontrol vcs/diff gui app
windows/breakpoints app debugger
windows windows/breakpoints
windows/debug/disassembly windows/debug windows/breakpoints editor debugger
windows windows/debug/disassembly
windows/debug/stack windows/debug/variables windows/breakpoints editor
windows windows/debug/stack
windows/projectdialogs windows/explorer app
windows/search/core app
windows/search help
windows/outline gui
windows/debug/registers windows/debug windows/outline
windows/debug/trace windows/debug
windows/debug/threads windows/debug windows/debug/trace
windows windows/debug/registers windows/debug/threads windows/outline
windows/debug/watch windows/debug windows/debug/variables
windows windows/debug/watch
windows/explorer vcs/sourcecontrol
windows/projectdialogs windows/search/core
windows/search/symbols windows/search/core editor app debugger
windows windows/search/symbols
windows/search/outline windows/search windows/outline windows/debug/registers help editor app
windows windows/search/outline
windows/search/references windows/search/core editor app
windows/search/popups windows/search editor app
windows windows/search/references windows/search/popups
'

list=$(mktemp)
trap 'rm -f "$list"' EXIT
# The X-macro tables that imagegen writes are included like headers.
{ sh scripts/sources.sh; find images -name '*.inc'; } | sort > "$list"

awk -v layers="$layers" -v list="$list" '
function libraryOf(path,    i) {
    for (i = 1; i <= nlibs; i++)
        if (index(path, libs[i] "/") == 1)
            return libs[i]
    return ""
}
function fail(message) {
    printf "%s:%d: %s\n", file, lineNumber, message
    failed = 1
}
BEGIN {
    nlines = split(layers, rows, "\n")
    for (r = 1; r <= nlines; r++) {
        n = split(rows[r], words, " ")
        if (n == 0)
            continue
        libs[++nlibs] = words[1]
        for (w = 2; w <= n; w++)
            may[words[1], words[w]] = 1
    }
    # Longest folders first, so that dwarf/expression wins over dwarf.
    for (i = 1; i <= nlibs; i++)
        for (j = i + 1; j <= nlibs; j++)
            if (length(libs[j]) > length(libs[i])) {
                t = libs[i]; libs[i] = libs[j]; libs[j] = t
            }
    do {
        grown = 0
        for (k in may) {
            split(k, pair, SUBSEP)
            for (i = 1; i <= nlibs; i++)
                if ((pair[2], libs[i]) in may && !((pair[1], libs[i]) in may)) {
                    may[pair[1], libs[i]] = 1
                    grown = 1
                }
        }
    } while (grown)

    while ((getline path < list) > 0)
        files[++nfiles] = path
    for (f = 1; f <= nfiles; f++)
        exists[files[f]] = 1

    for (f = 1; f <= nfiles; f++) {
        file = files[f]
        folder = file
        sub(/\/[^\/]*$/, "", folder)
        test = index(file, "tests/") == 1
        own = libraryOf(test ? substr(file, 7) : file)
        free = own == ""
        lineNumber = 0
        while ((getline line < file) > 0) {
            lineNumber++
            if (line !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/)
                continue
            name = line
            sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", name)
            sub(/[">].*$/, "", name)
            if (line ~ /include[ \t]*</) {
                if (name in exists)
                    fail("include <" name "> of this repository: write it in quotes")
                continue
            }
            if (name !~ /\//) {
                if (!((folder "/" name) in exists) && !(test && ("tests/support/" name) in exists))
                    fail("\"" name "\" is not in this folder: name it by its path from the repository root")
                continue
            }
            if (!(name in exists)) {
                fail("\"" name "\" is not a path from the repository root")
                continue
            }
            if (name ~ ("^" folder "/[^/]*$")) {
                fail("\"" name "\" is in this folder: name it plainly")
                continue
            }
            if (free)
                continue
            target = libraryOf(name)
            if (target == "") {
                if (!test || index(name, "tests/") != 1)
                    fail("a library includes \"" name "\"")
            } else if (target != own && !((own, target) in may)) {
                fail((test ? "tests of " : "") own " may not include " target " (\"" name "\")")
            }
        }
        close(file)
    }
    exit failed
}'
