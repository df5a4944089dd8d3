#!/bin/sh
# Fills OUT/<harness>/ with the seed inputs of each fuzz target from the test
# data and the shared corpus (never from or into the repository's own tree).
# Usage: make-seeds.sh SOURCE_ROOT OUT [DWARF_FIXTURES]
set -e
src=$1
out=$2
dwarf_fixtures=${3:-}
corpus=$src/../shared/corpus
rm -rf "$out"
mkdir -p "$out"

# copy HARNESS MAX_BYTES PATTERN...: every file of the test data and the
# corpus matching a pattern and no larger than MAX_BYTES.
copy() {
    harness=$1
    max=$2
    shift 2
    mkdir -p "$out/$harness"
    for pattern in "$@"; do
        find "$src/tests/data" "$corpus" -type f -name "$pattern" -size -"$max"c 2>/dev/null
    done | sort | while read -r file; do
        cp "$file" "$out/$harness/$(echo "$file" | md5sum | cut -c1-16)-$(basename "$file")"
    done
}

copy xml 65536 '*.xml' '*.qvProject' '*.svd' '*.cproject'
copy ldscript 65536 '*.ld' '*.lds'
copy plainxml 65536 '.project' '.cproject' '*.xml' '*.qvProject'
copy solution 65536 '*.qvProject'
# The import targets take at most 64 KiB (the CDT one 32 KiB): larger seeds
# would only set the length of the inputs they refuse.
copy svd 65536 '*.svd'
copy placement 65536 '*.icf'
copy iar 65536 '*.ewp'
copy keil 65536 '*.uvprojx' '*.uvproj'
copy gpdsc 65536 '*.gpdsc'

# ELF objects and an archive of them from the cross tool chain's run-time.
mkdir -p "$out/elf"
objects=$(find /usr/lib/arm-none-eabi/lib/thumb/v7-m/nofp -maxdepth 1 -name '*.o' -size -65536c 2>/dev/null | sort | head -4)
for object in $objects; do
    cp "$object" "$out/elf/$(basename "$object")"
done
if [ -n "$objects" ] && command -v arm-none-eabi-ar >/dev/null; then
    arm-none-eabi-ar rc "$out/elf/objects.a" $objects
fi

# The same objects for the build-attributes reader, with each attributes
# section alone beside them.
mkdir -p "$out/armattributes"
for object in $objects; do
    name=$(basename "$object" .o)
    cp "$object" "$out/armattributes/$name.o"
    if command -v arm-none-eabi-objcopy >/dev/null; then
        arm-none-eabi-objcopy --dump-section .ARM.attributes="$out/armattributes/$name.attributes" \
            "$object" "$out/armattributes/$name.copy" 2>/dev/null || true
        rm -f "$out/armattributes/$name.copy"
    fi
done

mkdir -p "$out/loadfile"
cp "$src"/tests/data/objfile/seeds/* "$out/loadfile/"

mkdir -p "$out/target_memory_ops"
cp "$src"/tests/data/target/*.memops "$out/target_memory_ops/"

# The formatted I/O engines: a format, a NUL and argument bytes or scanned text.
for kind in format scan; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done

# Tool output lines for the build log: real gcc and arm-none-eabi-gcc output.
mkdir -p "$out/buildlog"
cp "$src"/tests/fuzz/seeds/buildlog/* "$out/buildlog/"

# Target I/O request sequences (layout in tests/target/io/TargetIOExercise.h).
mkdir -p "$out/target_io"
cp "$src"/tests/fuzz/seeds/target_io/* "$out/target_io/"

# BinaryFile and HSSys call lists (layout in binary_file_fuzz.cpp).
mkdir -p "$out/binary_file"
cp "$src"/tests/fuzz/seeds/binary_file/* "$out/binary_file/"

# Editing operations on a byte file and on a diagram, memory images,
# breakpoint session elements (layouts in BinaryEditHarness.h,
# ShapeModelHarness.h, MemoryLoadHarness.h and BreakpointSessionHarness.h),
# value-tree builder calls, find patterns and file filters, and session files
# read into the main window; debug file names (layout in
# tests/app/debugging/DebugFileNameHarness.h) and script console lines.
for kind in binaryedit shapemodel memoryload breakpoint_session valuetreebuilder findmatch filenamefilter session_window \
        debug_file_name console_line; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done

# Builder call lists (layout in value_tree_fuzz.cpp).
mkdir -p "$out/value_tree"
cp "$src"/tests/fuzz/seeds/value_tree/* "$out/value_tree/"

# STAPL programs: idcode.jam of the corpus with its limits lowered so that
# its scans fit in 512 bits and it plays to the end, and with 8 of its 204
# device lines (the target takes at most 32 KiB), and the small programs kept
# in tests/fuzz/seeds/stapl/.
mkdir -p "$out/stapl"
cp "$src"/tests/fuzz/seeds/stapl/* "$out/stapl/"
if [ -f "$corpus/stapl/jam-stapl/test/idcode.jam" ]; then
    sed -e 's/INTEGER max_num_devices = 100;/INTEGER max_num_devices = 10;/' \
        -e 's/INTEGER max_ir_length = 1020;/INTEGER max_ir_length = 200;/' \
        "$corpus/stapl/jam-stapl/test/idcode.jam" |
        awk '/idval\[31\.\.0\] = \$/ { if (++devices > 8) next } { print }' >"$out/stapl/idcode-short.jam"
fi

# Forth texts: the own test texts and the Forth 2012 test suite's (fuzz_forth
# takes at most 16 KiB).
copy forth 16384 '*.fs' '*.fr' '*.fth'
cp "$src"/tests/fuzz/seeds/forth/* "$out/forth/"
copy forth_file 65536 '*.fs' '*.fr' '*.fth'
# With NUL bytes, mixed line breaks and overlong lines.
cp "$src"/tests/fuzz/seeds/forth_file/* "$out/forth_file/"
# Typed lines for the Forth console (at most 8 KiB), with its environment words.
copy forth_console 8192 '*.fs' '*.fr' '*.fth'
cp "$src"/tests/fuzz/seeds/forth_console/* "$out/forth_console/"

# A CDT input is the .project, a NUL and the .cproject beside it.
mkdir -p "$out/cdt"
find "$src/tests/data" "$corpus" -type f -name .cproject 2>/dev/null | sort | while read -r cproject; do
    dir=$(dirname "$cproject")
    [ -f "$dir/.project" ] || continue
    seed="$out/cdt/$(echo "$dir" | md5sum | cut -c1-16)"
    { cat "$dir/.project"; printf '\000'; cat "$cproject"; } >"$seed"
    [ "$(wc -c <"$seed")" -le 32768 ] || rm "$seed"
done
# With generated source entries after a second NUL.
cp "$src"/tests/fuzz/seeds/cdt/* "$out/cdt/"

# The byte reader starts from a few values of each kind.
mkdir -p "$out/bytereader"
printf '\000\000\001\002\003\004\005\006\007\010\011' >"$out/bytereader/fixed"
printf '\001\004\345\216\046\005\300\273\170\006ab\000cd' >"$out/bytereader/leb"

# The DWARF target reads a flags byte (1: big-endian, 2: the load with ranges
# made by the line programs) and then each debug section of
# tests/dwarf/DwarfExercise.h's list as a 4-byte little-endian length and its
# bytes; the tiny fixture programs, a few units each, give the seeds (the
# target takes at most 4 KiB), each with both loads.
mkdir -p "$out/dwarf"
if [ -n "$dwarf_fixtures" ] && command -v arm-none-eabi-objcopy >/dev/null; then
    scratch=$(mktemp -d)
    for elf in "$dwarf_fixtures"/tiny/program.elf "$dwarf_fixtures"/tiny-be/program.elf \
        "$dwarf_fixtures"/tiny-o2/program.elf "$dwarf_fixtures"/tinycxx/tinycxx.o; do
        [ -f "$elf" ] || continue
        seed="$out/dwarf/$(basename "$(dirname "$elf")")"
        if arm-none-eabi-readelf -h "$elf" | grep -q "big endian"; then printf '\001'; else printf '\000'; fi >"$seed"
        for name in info abbrev line str frame aranges ranges loc loclists pubnames pubtypes macro; do
            # A missing section is reported, not failed: it is then empty.
            arm-none-eabi-objcopy --dump-section ".debug_$name=$scratch/section" "$elf" "$scratch/copy" \
                2>/dev/null || true
            [ -f "$scratch/section" ] || : >"$scratch/section"
            n=$(wc -c <"$scratch/section")
            printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) \
                $((n >> 24 & 255)))" >>"$seed"
            cat "$scratch/section" >>"$seed"
            rm -f "$scratch/section"
        done
        { printf "\\$(printf '%03o' $(($(od -An -tu1 -N1 "$seed") | 2)))"; tail -c +2 "$seed"; } >"$seed-synthesised"
    done
    rm -rf "$scratch"
fi

# The debugger's ELF/DWARF files: the DWARF tests' programs and the
# run-time objects above. Its register descriptions: the installation's
# register document, a NUL and a memory map. Its listing: a mode byte (0
# Thumb), the base address 0x08000000 little-endian and the small program's
# vector table and code from there.
mkdir -p "$out/elfdwarf" "$out/registers" "$out/listing"
cp "$out"/elf/*.o "$out/elfdwarf/" 2>/dev/null || true
for program in m3 o2 eval; do
    elf="$dwarf_fixtures/$program/program.elf"
    if [ -n "$dwarf_fixtures" ] && [ -f "$elf" ]; then
        cp "$elf" "$out/elfdwarf/$program.elf"
    fi
done
{ cat "$src"/data/targets/cpu_registers.xml; printf '\000'; cat "$src"/tests/data/memorymaps/board.xml; } \
    >"$out/registers/cpu-and-board.xml"
if [ -n "$dwarf_fixtures" ] && [ -f "$dwarf_fixtures/m3/program.elf" ] && command -v arm-none-eabi-objcopy >/dev/null
then
    scratch=$(mktemp -d)
    arm-none-eabi-objcopy -O binary -j .isr_vector -j .text "$dwarf_fixtures/m3/program.elf" "$scratch/code"
    { printf '\000\000\000\000\010'; cat "$scratch/code"; } >"$out/listing/m3-code"
    rm -rf "$scratch"
fi

# Location expressions: a flags byte (1 big-endian, 2 push zero first, 4 a
# frame-base block follows with its length byte), then the expression.
mkdir -p "$out/locexpr"
printf '\000\003\000\020\000\000' >"$out/locexpr/addr"
printf '\000\175\170\006' >"$out/locexpr/breg-deref"
printf '\004\002\175\000\221\150' >"$out/locexpr/fbreg"
printf '\000\120\223\004\121\223\004' >"$out/locexpr/register-pieces"
printf '\002\043\014' >"$out/locexpr/member-offset"
printf '\000\243\001\125\237' >"$out/locexpr/entry-value"
printf '\000\364\000\004\001\000\000\000\364\000\004\002\000\000\000\042' >"$out/locexpr/typed-plus"
printf '\001\012\001\002\065\033\070\034\071\036\024\026\027' >"$out/locexpr/arithmetic-big-endian"
printf '\000\061\050\374\377' >"$out/locexpr/bra-loop"

# The evaluator: an expression line, then optionally a visualiser element's
# name and "Attribute=text" lines; the seeds and regression inputs are kept
# in tests/fuzz/seeds/evaluator/.
mkdir -p "$out/evaluator"
cp "$src"/tests/fuzz/seeds/evaluator/* "$out/evaluator/"

# The GDB link: an options byte, then what a server sends on its side of a
# connection; the seeds are kept in tests/fuzz/seeds/gdb_remote/.
mkdir -p "$out/gdb_remote"
cp "$src"/tests/fuzz/seeds/gdb_remote/* "$out/gdb_remote/"

# The debugger's stop: the server's side of a recorded session on qemu.
mkdir -p "$out/debugger_stop"
cp "$src"/tests/data/gdb/debugger-session.bin "$out/debugger_stop/"

# Scripts: the engine's corpus of small programs.
mkdir -p "$out/script"
cp "$src"/tests/data/script/*.js "$out/script/"
cp "$src"/tests/data/script/builtins/*.js "$out/script/"
cp "$src"/tests/data/script/allocating/*.js "$out/script/"

# The GUI definition: the test definitions and the installation's key map
# (its 97 KB gui.xml is past the 32 KiB the target takes); a configuration to
# merge follows a definition after a NUL.
mkdir -p "$out/guidef" "$out/filetype_sniff"
cp "$src"/tests/data/gui/*.xml "$src"/data/bin/keyboard.xml "$out/guidef/"
{ cat "$src"/tests/data/gui/definition.xml; printf '\0'; cat "$src"/tests/data/gui/customisation.xml; } \
    > "$out/guidef/definition-and-customisation.xml"
cp "$src"/tests/data/gui/*.xml "$out/filetype_sniff/"

# The keyboard map file.
mkdir -p "$out/keyboard"
cp "$src"/data/bin/keyboard.xml "$src"/tests/fuzz/seeds/keyboard/* "$out/keyboard/"

# The settings store: settings files, then after a NUL setting definitions.
mkdir -p "$out/settings"
cp "$src"/tests/data/gui/settings/*.xml "$out/settings/"
{ cat "$src"/tests/data/gui/settings/user.xml; printf '\0'; cat "$src"/tests/data/gui/settings/definitions.xml; } \
    > "$out/settings/user-and-definitions.xml"

# The terminal and text-log panes: gcc's coloured diagnostics.
mkdir -p "$out/terminal"
cp "$src"/tests/data/gui/gcc-colours.txt "$out/terminal/"

# The user's tools file: a file name line, then the tools.
mkdir -p "$out/tools"
cp "$src"/tests/fuzz/seeds/tools/* "$out/tools/"

# Stored colour-scheme texts (the built-in schemes and a customised one).
mkdir -p "$out/colorscheme"
cp "$src"/tests/fuzz/seeds/colorscheme/* "$out/colorscheme/"

# Option values: a type byte, a shape byte and the value text.
mkdir -p "$out/propertycell"
cp "$src"/tests/fuzz/seeds/propertycell/* "$out/propertycell/"

# Editor lines: C, assembly, markup, Forth, STAPL, Markdown and linker
# scripts of the corpus, and CMake modules of Debian's cmake; spelling words;
# XML texts for the syntax checker.
mkdir -p "$out/tokenizer"
cube=$corpus/cdt-projects/STM32CubeF0
{
    find "$cube/Middlewares/Third_Party/FreeRTOS/Source" -maxdepth 1 -name '*.c'
    find "$cube/Drivers/CMSIS/Include" -name 'core_cm*.h'
    find "$corpus" -name 'startup_*.s' | sort | head -4
    find "$corpus/forth" "$corpus/stapl" "$corpus/ldscripts" -name '*.f*' -o -name '*.jam' -o -name '*.ld'
    find "$corpus" -name 'README.md' | sort | head -4
    find /usr/share/cmake-*/Modules -maxdepth 1 -name 'Find[A-C]*.cmake' 2>/dev/null | sort | head -10
} | while read -r file; do
    if [ "$(wc -c < "$file")" -le 8192 ]; then
        cp "$file" "$out/tokenizer/$(echo "$file" | md5sum | cut -c1-16)-$(basename "$file")"
    fi
done
# Misspelt prose in documentation comments and markup, with marks after
# every character.
printf '/*! helo \\b wrold |\303\276|\303\276 */\n// teh \303\276,\303\276\n\\title Manaul |\303\276\n' \
    > "$out/tokenizer/misspelt-prose"
mkdir -p "$out/spelling"
for word in hello GPIOx "don't" param naive Interrupt; do
    printf '%s' "$word" > "$out/spelling/$word"
done
copy xmlchecker 65536 '*.svd' '*.xml'
copy xml_tidy 65536 '*.svd' '*.xml' '*.qvProject'
# Edit scripts: any bytes decode into operations; pieces of C headers serve.
mkdir -p "$out/edit_script"
for file in core_cm0.h core_cm3.h core_cm4.h; do
    head -c 1024 "$cube/Drivers/CMSIS/Include/$file" > "$out/edit_script/$file"
done
# The code-index protocol: replies (an opcode selector byte, then the block
# from int A on) and requests (a flags byte, then the block) of a small unit,
# as tests/editor/clang/ClangFuzzHarness.h lays them out.
for kind in clang_reply index_request; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
# Package archives of both versions (written by the archive code from a few
# small files), package descriptions and package lists.
mkdir -p "$out/package_archive" "$out/package_description" "$out/package_list"
cp "$src"/tests/fuzz/seeds/package_archive/* "$out/package_archive/"
cp "$src"/tests/fuzz/seeds/package_description/* "$out/package_description/"
cp "$src"/tests/fuzz/seeds/package_description/* "$out/package_list/"
# Compiled help contents (the environment's own help set), bookmark records and
# URI lists of drops, and web style texts.
for kind in compiled_contents bookmark_drop web_style; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
# History-store setting texts (a selector byte, then the stream or its
# base64 text) and the frames a second start sends to the running one.
for kind in history_store single_instance; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
# HTTP response header lines, stored download histories and package searches.
for kind in http_response_header download_history package_search; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
# Dropped uri lists, and text files of several encodings and line endings.
for kind in drop_data text_file; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done

# Two texts for the line-difference engine: a flags byte, the split byte (where
# the rest divides, in 255ths: here the middle) and two versions of one CMSIS
# header from the corpus, each cut to 4 KiB.
mkdir -p "$out/linediff"
for name in core_cmFunc.h core_cmInstr.h cmsis_gcc.h core_cm0.h; do
    versions=$(find "$corpus/cdt-projects" -type f -name "$name" 2>/dev/null | sort | head -2)
    [ "$(echo "$versions" | wc -l)" -eq 2 ] || continue
    { printf '\000\200'; for version in $versions; do head -c 4096 "$version"; done; } >"$out/linediff/$name"
done

# The installed provider list and a real "git status --porcelain=v2 -z".
for kind in provider_list git_status; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done

# The session file reader: the explorer tests' session fixtures.
mkdir -p "$out/session_file"
cp "$src"/tests/app/session/fixtures/*.qvSession "$out/session_file/"

# The explorer's CMakeLists.txt section and device-tree texts.
for harness in cmakelistssection devicetree; do
    mkdir -p "$out/$harness"
done
cp "$src"/tests/data/explorer/cmakelists/* "$out/cmakelistssection/"
cp "$src"/tests/data/explorer/devicetree/* "$out/devicetree/"

# Kept seeds of the ELF view, the link dispatcher, the installation manifest,
# the automatic-variables scanner and the formatting styles (with the staged
# styles file itself).
for kind in elfview link_dispatch manifest autos_scanner formatting_styles; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
cp "$src"/data/bin/styles.xml "$out/formatting_styles/"

# Recorded provider error texts and output for the explorer's log.
mkdir -p "$out/sourcecontrol_output"
cp "$src"/tests/data/explorer/vcs/* "$out/sourcecontrol_output/"

# Project-template files of the new project wizard: its fixtures and the
# staged templates.
mkdir -p "$out/projecttemplate"
cp "$src"/tests/data/templates/wizard/*.xml "$out/projecttemplate/"
cp "$src"/data/targets/project_templates.xml "$out/projecttemplate/"

# News feeds: the published feeds of the store's tests.
mkdir -p "$out/feed"
cp "$src"/tests/data/feeds/*.xml "$out/feed/"
# Drops into a history view: the bookmark drops' records and URI lists, and
# a text with a local path and markup.
mkdir -p "$out/history_drop"
cp "$src"/tests/fuzz/seeds/bookmark_drop/* "$out/history_drop/"
printf '/home/user/notes.txt\nsecond line <table><tr><td>x</td></tr></table>\n' > "$out/history_drop/text"

# Kept seeds of the bookmark session, the calculator, the debug terminal, the
# editor's drops and include lines; the threads script of the qemu tests.
for kind in bookmark_session calculator_line debug_terminal editor_drop include_line; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
mkdir -p "$out/threads_script"
cp "$src"/tests/data/threads/freertos.js "$out/threads_script/"

# The outline builders: XML and HTML files; device trees, decompiled by dtc
# when it is there; documentation markup written here.
copy xml_outline 65536 '*.xml' '*.svd' '*.html'
mkdir -p "$out/devicetree_outline" "$out/docmarkup_outline"
for file in "$src"/tests/data/explorer/devicetree/*; do
    name=$(basename "$file")
    cp "$file" "$out/devicetree_outline/$name"
    if command -v dtc >/dev/null 2>&1; then
        dtc -q -I dts -O dts -o "$out/devicetree_outline/$name.dts_compiled" "$file" 2>/dev/null || true
    fi
done
printf '\\split\n\\title Start\n\\section One\n\\contents down\n\\split\n\\title Inner\n\\subsection Two\n\\contents up\n\\task Three\n' \
    > "$out/docmarkup_outline/chapters.dg"
printf '\\contents up\n\\title\n\\section\n\\split\n' > "$out/docmarkup_outline/directives.dg"
# A release list of the update icon and installation folders of the chooser.
for kind in release_list version_chooser; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done

# The registers window's session element and group names (the STM32F407's
# peripherals among them).
for kind in register_view_state register_cluster; do
    mkdir -p "$out/$kind"
    cp "$src"/tests/fuzz/seeds/$kind/* "$out/$kind/"
done
