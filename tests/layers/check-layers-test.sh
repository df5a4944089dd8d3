#!/bin/sh
# The include check on a copy of the source tree: the copy passes as it is,
# and each include planted against the order fails with its message, while one
# along the order still passes. Usage: check-layers-test.sh [source root]
set -e
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$src"
{ sh scripts/sources.sh; find images -name '*.inc'; echo scripts/check-layers.sh; echo scripts/sources.sh; } |
    tar -cf - -T - | tar -xf - -C "$work"

failures=0
# check FILE INCLUDE EXPECTED: plants the include at the end of FILE (none
# when INCLUDE is empty) and expects the check to pass, or to fail with a
# line that holds EXPECTED.
check() {
    if [ -n "$2" ]; then
        cp "$work/$1" "$work/$1.kept"
        printf '#include "%s"\n' "$2" >> "$work/$1"
    fi
    if output=$(sh "$work/scripts/check-layers.sh" 2>&1); then status=0; else status=1; fi
    [ -z "$2" ] || mv "$work/$1.kept" "$work/$1"
    if [ "$3" = pass ]; then
        [ $status -eq 0 ] && return
        echo "FAIL: $1 including \"$2\" should pass:"
    else
        [ $status -ne 0 ] && printf '%s\n' "$output" | grep -qF "$1:" && printf '%s\n' "$output" | grep -qF "$3" && return
        echo "FAIL: $1 including \"$2\" should fail with \"$3\":"
    fi
    printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
}

check gui/core/FileType.cpp "" pass
# Against the order of gui's folders: the bottom reaching the middle, each
# neighbour reaching the next one up, a test reaching above its folder.
check gui/core/EnvironmentSettings.cpp gui/docking/WindowGroup.h "gui/core may not include gui/docking"
check gui/core/MainWindowInterface.h gui/style/RezovoStyle.h "gui/core may not include gui/style"
check gui/style/RezovoStyle.cpp gui/commands/Actions.h "gui/style may not include gui/commands"
check gui/commands/Actions.cpp gui/widgets/RezovoDialog.h "gui/commands may not include gui/widgets"
check gui/widgets/RezovoDialog.cpp gui/lists/RezovoListView.h "gui/widgets may not include gui/lists"
check gui/lists/RezovoListView.cpp gui/docking/WindowGroup.h "gui/lists may not include gui/docking"
check gui/docking/WindowGroup.cpp gui/output/OutputWindow.h "gui/docking may not include gui/output"
check gui/output/OutputWindow.cpp gui/properties/PropertyEditor.h "gui/output may not include gui/properties"
check gui/properties/PropertyEditor.cpp gui/options/PageDialog.h "gui/properties may not include gui/options"
check gui/options/PageDialog.cpp gui/menubuilder/GUIBuilderWidgets.h "gui/options may not include gui/menubuilder"
check tests/gui/core/FileTypeTest.cpp gui/options/PageDialog.h "tests of gui/core may not include gui/options"
# A library below gui reaching a folder of it, and a folder reaching a library
# that only a higher folder may use.
check project/model/ProjectElement.cpp gui/core/EnvironmentSettings.h "project may not include gui/core"
check gui/widgets/RezovoDialog.cpp import/ProbeDevices.h "gui/widgets may not include import"
# Along the order: the top folder reaches the bottom one, and the folder that
# may use import does.
check gui/menubuilder/KeyboardMapDialog.cpp gui/core/EnvironmentSettings.h pass
check gui/properties/TargetSelectionDialog.cpp import/ProbeDevices.h pass

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "every case holds"
