# Warning flags, kept in one place; any exception to them is listed here with
# its reason.
set(ZQ_WARNINGS -Wall -Wextra -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor)
if(ZQ_WERROR)
  list(APPEND ZQ_WARNINGS -Werror)
endif()

set(ZQ_SANITIZE_FLAGS)
if(ZQ_SANITIZE OR ZQ_FUZZ)
  set(ZQ_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang 14's run time leaves the use-after-return check off
    # (detect_stack_use_after_return) and nothing here turns it on: its
    # instrumentation, a fake frame for every function with locals on the
    # stack, only costs compile time (5% of a sanitized batch) and speed.
    list(APPEND ZQ_SANITIZE_FLAGS -fsanitize-address-use-after-return=never)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false maybe-uninitialized warnings under the sanitizers.
    list(APPEND ZQ_WARNINGS -Wno-maybe-uninitialized)
  endif()
endif()
if(ZQ_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZQ_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Every object carries the fuzzer's coverage hooks, so the same build serves
  # the sanitizer test runs (the hooks' defaults come with ASan) and the fuzz
  # targets, which alone link libFuzzer (zq_fuzzer in tests/fuzz/).
  list(APPEND ZQ_SANITIZE_FLAGS -fsanitize=fuzzer-no-link)
endif()
# The test programs' own code is never fuzzed: it keeps the sanitizers but
# not the coverage hooks (a seventh of a sanitized test batch's compile).
set(ZQ_TEST_SANITIZE_FLAGS ${ZQ_SANITIZE_FLAGS})
list(REMOVE_ITEM ZQ_TEST_SANITIZE_FLAGS -fsanitize=fuzzer-no-link)

# The common Qt headers of the widget programs' precompiled headers: the fuzz
# targets' and the widget benchmarks' and, with clang, the widget tests' beside
# their own list.
set(ZQ_WIDGET_PCH_HEADERS <QAction> <QApplication> <QByteArray> <QDialog> <QDir> <QEvent> <QFile> <QFileInfo>
    <QHash> <QLabel> <QLineEdit> <QList> <QMap> <QMenu> <QObject> <QPainter> <QPixmap> <QPushButton> <QString>
    <QStringList> <QTemporaryDir> <QTimer> <QTreeWidget> <QVector> <QWidget> <QXmlStreamReader>)

include(GoogleTest)

# CTest counts slots of half a core (scripts/test.sh runs twice as many slots
# as tests that compute): every test that computes takes two (PROCESSORS), an
# x11 test one, since it mostly waits on its X server and the programs it
# drives (a seventh of their time is CPU). x11 tests then run beside the
# others instead of leaving the cores idle when they come in a row.
set(ZQ_COMPUTING_TEST_SLOTS 2)

# zq_unity(targets...): with ZQ_UNITY, each target's files compile in batches
# of its ZQ_UNITY_BATCH_SIZE property, else of ZQ_UNITY_BATCH_SIZE, one
# compiler run for each batch; the files of one target therefore share their
# file-local names. GCC's subobject-linkage warning takes a batch's included
# sources for headers, so it is off there.
#
# The batches are written here rather than by CMake's UNITY_BUILD, which
# includes each file by its absolute path: these name it relative to the
# batch, so a clone in another folder compiles the same text and hits the
# compiler cache. They are made once the target's directory is read, when its
# sources and their SKIP_UNITY_BUILD_INCLUSION properties are complete.
function(zq_unity)
  if(NOT ZQ_UNITY)
    return()
  endif()
  foreach(target ${ARGN})
    get_target_property(queued ${target} ZQ_UNITY_QUEUED)
    if(NOT queued)
      set_target_properties(${target} PROPERTIES ZQ_UNITY_QUEUED ON)
      # A deferred call reads its variables when it runs: pass the name as text.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL _zq_unity_batches [[${target}]])")
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
  endforeach()
endfunction()

# Appends a batch file including FILES to the list OUT, rewriting it only when
# its text changes.
function(_zq_unity_write dir index extension files out)
  set(file ${dir}/unity_${index}.${extension})
  set(text "/* generated: a unity batch */\n")
  foreach(source ${files})
    file(RELATIVE_PATH relative ${dir} ${source})
    string(APPEND text "#include \"${relative}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
  set(${out} ${${out}} ${file} PARENT_SCOPE)
endfunction()

function(_zq_unity_batches target)
  _zq_automoc_where_needed(${target})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(dir ${binary_dir}/${target}_unity)
  get_target_property(size ${target} ZQ_UNITY_BATCH_SIZE)
  if(NOT size AND NOT size STREQUAL "0")
    set(size ${ZQ_UNITY_BATCH_SIZE})
  endif()
  set(kept)
  set(batches)
  foreach(extension cpp c)
    set(batch)
    set(index 0)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      get_filename_component(suffix ${path} LAST_EXT)
      if(extension STREQUAL "cpp")
        set(matches ".cpp;.cc;.cxx")
      else()
        set(matches ".c")
      endif()
      if(NOT suffix IN_LIST matches)
        continue()
      endif()
      get_source_file_property(skip ${path} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(generated ${path} GENERATED)
      if(skip OR generated)
        list(APPEND kept ${source})
        continue()
      endif()
      list(APPEND batch ${path})
      # A header beside its file stays a source, for moc and for IDEs.
      get_filename_component(stem ${path} NAME_WLE)
      get_filename_component(folder ${path} DIRECTORY)
      if(EXISTS ${folder}/${stem}.h)
        list(APPEND kept ${folder}/${stem}.h)
      endif()
      list(LENGTH batch length)
      if(size GREATER 0 AND length EQUAL size)
        _zq_unity_write(${dir} ${extension}_${index} ${extension} "${batch}" batches)
        math(EXPR index "${index} + 1")
        set(batch)
      endif()
    endforeach()
    # The moc outputs join the last batch rather than compiling as one more
    # file that reads the Qt and the target's headers again.
    get_target_property(automoc ${target} AUTOMOC)
    if(extension STREQUAL "cpp" AND automoc AND (batch OR index GREATER 0))
      set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
      set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
      list(APPEND batch ${mocs})
    endif()
    if(batch)
      _zq_unity_write(${dir} ${extension}_${index} ${extension} "${batch}" batches)
    endif()
  endforeach()
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_filename_component(suffix ${path} LAST_EXT)
    if(NOT suffix MATCHES "^\\.(cpp|cc|cxx|c)$")
      list(APPEND kept ${source})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES kept)
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()

# Turns AUTOMOC off for target when none of its files, nor the headers beside
# them, declares a meta-object or includes moc output: two of three programs
# and libraries, whose moc step and empty moc file only cost time.
function(_zq_automoc_where_needed target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    # A source made at build time is not read here: moc keeps it.
    if(source MATCHES "^\\$<")
      return()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_filename_component(stem ${path} NAME_WLE)
    get_filename_component(folder ${path} DIRECTORY)
    foreach(file ${path} ${folder}/${stem}.h ${folder}/${stem}_p.h)
      if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
        continue()
      endif()
      file(STRINGS ${file} lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|[.]moc[\">]|moc_")
      if(lines)
        return()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# zq_automoc_where_needed(): called once at the end of the top-level
# CMakeLists, when every program's sources are known; the unity batches take
# the same decision before they are written (_zq_unity_batches).
function(zq_automoc_where_needed)
  _zq_all_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(queued ${target} ZQ_UNITY_QUEUED)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" OR queued)
      continue()
    endif()
    _zq_automoc_where_needed(${target})
  endforeach()
endfunction()

# zq_library(name SOURCES files... [DEPS libs...]): one static library of the
# listed files. The repository root is the only include root: headers are
# named by their path from it ("project/model/ProjectElement.h").
function(zq_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "zq_library(${name}): no SOURCES")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  zq_unity(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZQ_WARNINGS} ${ZQ_SANITIZE_FLAGS})
  target_link_options(${name} INTERFACE ${ZQ_SANITIZE_FLAGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# zq_test(name SOURCES files... DEPS libs... [TIMEOUT seconds]): the GoogleTest
# executable <name>_tests in tests/ of the build tree. Each test case is its
# own CTest test "<name>.<Suite>.<Case>" under GoogleTest's own name (a
# parameter's index, not its printed value), listed when ctest runs; TIMEOUT
# bounds each case (60 s unless given).
#
# Test code is compiled without optimisation (the libraries it tests keep
# theirs): it is two thirds of the build and runs briefly. With ZQ_PCH the
# GoogleTest, standard and (unless NO_QT) QtCore headers come precompiled,
# once for all test programs (_zq_test_pch).
function(zq_test name)
  cmake_parse_arguments(ARG "NO_QT" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "zq_test(${name}): no SOURCES")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name}_tests ${ARG_SOURCES})
  _zq_test_unity(${name}_tests)
  _zq_test_settings(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(ZQ_PCH)
    if(ARG_NO_QT)
      set(donor zq_test_pch_plain)
    else()
      set(donor zq_test_pch_qt)
    endif()
    _zq_test_pch(${donor} ${ARG_NO_QT})
    target_precompile_headers(${name}_tests REUSE_FROM ${donor})
    # The moc collection is mostly empty; reading the header costs it more
    # than it saves.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Listing runs when ctest starts, not after each link, so a build never runs
  # a test program.
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${name}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT} PROCESSORS ${ZQ_COMPUTING_TEST_SLOTS})
endfunction()

# A test program is a unity build in batches of ZQ_TEST_UNITY_BATCH_SIZE. A
# batch's time is half reading headers (QtWidgets, the code under test): on
# five large programs at -O0, 374 s of compiler CPU in batches of 8 files,
# 229 s in 32 and 218 s in one batch each, whose largest then takes 71 s
# alone; -Og (282 s) and -O1 (428 s) cost more than they save.
function(_zq_test_unity target)
  set_target_properties(${target} PROPERTIES ZQ_UNITY_BATCH_SIZE ${ZQ_TEST_UNITY_BATCH_SIZE})
  zq_unity(${target})
endfunction()

# The compile options and definitions every zq_test program has.
function(_zq_test_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_options(${target} PRIVATE ${ZQ_WARNINGS} ${ZQ_TEST_SANITIZE_FLAGS} -O0)
  target_link_options(${target} PRIVATE ${ZQ_SANITIZE_FLAGS})
  target_compile_definitions(${target} PRIVATE
    ZQ_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZQ_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus"
    ZQ_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ZQ_REZOVO_DIR="${ZQ_REZOVO_DIR}")
endfunction()

# The precompiled header of the test programs belongs to the small program
# donor, made at the first call: a program of the same flags as the tests and
# only their common libraries, because GCC takes a header only with the same
# flags and clang only if no macro defined for it is missing from the
# program that reads it. A test program's own definitions (the Qt modules it
# links, its ZQ_ paths) the headers never test.
function(_zq_test_pch donor no_qt)
  if(TARGET ${donor})
    return()
  endif()
  set(headers <gtest/gtest.h> <map> <memory> <string> <vector>)
  if(NOT no_qt)
    list(APPEND headers <QByteArray> <QDir> <QFile> <QFileInfo> <QString> <QStringList> <QTemporaryDir>)
  endif()
  _zq_pch_donor(${donor} _zq_test_settings ${headers})
  target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gtest_main)
  if(NOT no_qt)
    target_link_libraries(${donor} PRIVATE Qt5::Core)
  endif()
endfunction()

# _zq_pch_donor(donor settings [BODY code] headers...): makes the program
# donor, one file compiled with what the function settings gives its programs
# (empty, or the code its link needs, without a semicolon: CMake would split
# it); it owns the precompiled headers they reuse.
function(_zq_pch_donor donor settings)
  cmake_parse_arguments(ARG "" "BODY" "" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${donor}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "/* generated: owns a precompiled header */\n${ARG_BODY}\n")
  add_executable(${donor} ${source})
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
  cmake_language(CALL ${settings} ${donor})
  if(ZQ_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${donor} PRIVATE -Wno-subobject-linkage)
  endif()
  target_precompile_headers(${donor} PRIVATE ${ARG_UNPARSED_ARGUMENTS})
endfunction()

# Widget code compiles several times faster as unity builds than one file at a
# time, and faster than with precompiled Qt headers (measured on 24 widget
# files, 2 jobs: 175 s plain, 61 s unity, 73 s unity with a narrow
# precompiled header), so the widget libraries are unity builds (zq_unity
# above) without precompiled headers. Their test programs, mostly of one or
# two batches, take a shared precompiled header as well (with GCC).

# zq_gui_library(name SOURCES files... [DEPS libs...]): zq_library for widget
# code, as a unity build.
function(zq_gui_library name)
  zq_library(${name} ${ARGN})
  zq_unity(${name})
endfunction()

# The GoogleTest executable <name>_tests of a widget test; its main
# (tests/support/GuiTestMain.cpp) creates the QApplication. With
# ZQ_WIDGET_TESTS off (the sanitizer build) it is built only on demand and
# registers no tests, unless READS_INPUT says its cases feed outside bytes to
# the code under test.
function(_zq_gui_executable name timeout_var registered_var prefix_var)
  cmake_parse_arguments(ARG "READS_INPUT;RUN_SERIAL" "TIMEOUT;TEST_PREFIX" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${name}: no SOURCES")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  set(${timeout_var} ${ARG_TIMEOUT} PARENT_SCOPE)
  if(NOT ARG_TEST_PREFIX)
    set(ARG_TEST_PREFIX ${name})
  endif()
  set(${prefix_var} ${ARG_TEST_PREFIX} PARENT_SCOPE)
  if(ZQ_WIDGET_TESTS OR ARG_READS_INPUT)
    set(${registered_var} ON PARENT_SCOPE)
    add_executable(${name}_tests ${ARG_SOURCES})
  else()
    set(${registered_var} OFF PARENT_SCOPE)
    add_executable(${name}_tests EXCLUDE_FROM_ALL ${ARG_SOURCES})
  endif()
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS})
  # Read by zq_x11_test and zq_gui_whole_suite for the program's tests.
  set_target_properties(${name}_tests PROPERTIES ZQ_RUN_SERIAL "${ARG_RUN_SERIAL}")
  _zq_gui_test_settings(${name}_tests)
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  _zq_test_unity(${name}_tests)
  # The GoogleTest, standard and common Qt headers come precompiled, once for
  # all widget test programs: most of them are one or two batches, and the
  # headers were a quarter of each batch's CPU with GCC, two fifths with clang.
  if(ZQ_PCH)
    _zq_gui_test_pch()
    target_precompile_headers(${name}_tests REUSE_FROM zq_gui_test_pch)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_tests_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The compile options, definitions and support library every widget test
# program has.
function(_zq_gui_test_settings target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_options(${target} PRIVATE ${ZQ_WARNINGS} ${ZQ_TEST_SANITIZE_FLAGS} -O0)
  target_link_options(${target} PRIVATE ${ZQ_SANITIZE_FLAGS})
  target_compile_definitions(${target} PRIVATE
    ZQ_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZQ_BUILD_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${target} PRIVATE zq_gui_test_support)
endfunction()

# The donor of the widget test programs' precompiled header, made at the first
# call with their settings (see _zq_test_pch). Headers that test for the Qt
# modules a program links (QTest) stay out of it.
function(_zq_gui_test_pch)
  if(TARGET zq_gui_test_pch)
    return()
  endif()
  set(headers <gtest/gtest.h> <map> <memory> <string> <vector>
    <QApplication> <QByteArray> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QProcess> <QString>
    <QStringList> <QTemporaryDir> <QTimer>)
  # clang reads only what a program uses of its header, GCC all of it: with
  # clang the header takes the common widget headers as well (a widget test
  # batch of 10.7 s of CPU: 8.5 s with the header above, 6.0 s with these).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND headers ${ZQ_WIDGET_PCH_HEADERS})
    list(REMOVE_DUPLICATES headers)
  endif()
  _zq_pch_donor(zq_gui_test_pch _zq_gui_test_settings ${headers})
endfunction()

# zq_gui_test(name SOURCES files... DEPS libs... [TIMEOUT seconds]
# [TEST_PREFIX prefix] [READS_INPUT]): widget tests on the offscreen
# platform, each case its own CTest test "<prefix>.<Suite>.<Case>" (the
# prefix is the name unless given), with a temporary HOME, XDG_RUNTIME_DIR
# and HALVENSTOK_ROOT_USER_DIR, DejaVu Sans 9 pt and the Fusion style.
function(zq_gui_test name)
  _zq_gui_executable(${name} timeout registered prefix ${ARGN})
  if(NOT registered)
    return()
  endif()
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${prefix}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout} PROCESSORS ${ZQ_COMPUTING_TEST_SLOTS})
endfunction()

# zq_x11_test(name SOURCES files... DEPS libs... [TIMEOUT seconds]
# [RUN_SERIAL]): widget tests on real X11 windows, each case on an X server of
# its own (tests/support/own-xvfb.sh), side by side, with the CTest label
# x11, for what the offscreen platform cannot do: grabs, drags, screen grabs,
# input through the X server (xdotool). RUN_SERIAL runs each case with no
# other test beside it, for cases that wait on another program's timing (a
# window manager framing a window).
function(zq_x11_test name)
  find_program(ZQ_XVFB Xvfb)
  if(NOT ZQ_XVFB)
    message(FATAL_ERROR "Xvfb not found: the x11 tests need the Debian package xvfb "
                        "(sh scripts/install-deps.sh)")
  endif()
  find_program(ZQ_XDOTOOL xdotool)
  if(NOT ZQ_XDOTOOL)
    message(FATAL_ERROR "xdotool not found: the x11 tests need the Debian package xdotool "
                        "(sh scripts/install-deps.sh)")
  endif()
  _zq_gui_executable(${name} timeout registered prefix ${ARGN})
  if(NOT registered)
    return()
  endif()
  # The test listing runs on an X server too.
  set_target_properties(${name}_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "sh;${PROJECT_SOURCE_DIR}/tests/support/own-xvfb.sh")
  get_target_property(serial ${name}_tests ZQ_RUN_SERIAL)
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${prefix}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS x11 TIMEOUT ${timeout} RUN_SERIAL ${serial})
endfunction()

# zq_relocatable_paths(): called once at the end of the top-level
# CMakeLists. A compile definition that holds a path of the tree or the build
# (ZQ_TEST_DATA_DIR="<source>/tests/data", ZQ_IMAGEGEN="$<TARGET_FILE:...>")
# makes every object of its program differ between two clones of the tree,
# and the compiler cache misses them all. For each program, such values move
# into one generated source, the table of zq_paths::value
# (tests/support/ZqPaths.h), and the names become calls of zq_paths::get: only
# that source differs between clones. It holds C strings only: without
# <string> it compiles in a sixth of the time, and every program has one.
# Libraries keep their definitions as they are.
function(zq_relocatable_paths)
  _zq_all_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT definitions)
      continue()
    endif()
    set(kept)
    set(rows)
    foreach(definition ${definitions})
      if(definition MATCHES "^(ZQ_[A-Z0-9_]+)=\"(.*)\"$")
        set(name ${CMAKE_MATCH_1})
        set(value ${CMAKE_MATCH_2})
        string(FIND "${value}" "${CMAKE_SOURCE_DIR}" in_source)
        string(FIND "${value}" "${CMAKE_BINARY_DIR}" in_build)
        if(in_source EQUAL 0 OR in_build EQUAL 0 OR value MATCHES "^\\$<TARGET_FILE")
          string(APPEND rows "        {\"${name}\", R\"zq(${value})zq\"},\n")
          list(APPEND kept "${name}=zq_paths::get(\"${name}\")")
          continue()
        endif()
      endif()
      list(APPEND kept "${definition}")
    endforeach()
    if(NOT rows)
      continue()
    endif()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(file ${binary_dir}/${target}_paths.cpp)
    file(GENERATE OUTPUT ${file} CONTENT "// generated: the paths this program reads
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zq_paths {
const char* value(const char* name);

const char* value(const char* name)
{
    static const struct {
        const char* name;
        const char* value;
    } table[] = {
${rows}    };
    for (const auto& row : table) {
        if (std::strcmp(row.name, name) == 0)
            return row.value;
    }
    std::fprintf(stderr, \"no path named %s in this program\\n\", name);
    std::abort();
}
} // namespace zq_paths
")
    set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS ${kept})
    target_sources(${target} PRIVATE ${file})
    # A precompiled header costs this small file three times its compile.
    set_source_files_properties(${file} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# zq_test_programs(): called once at the end of the top-level CMakeLists.
# The target test_programs builds what the registered tests and fuzz targets
# run: every program, library and fixture of tests/ that a build of
# everything makes, the programs a test names on its command line (listed in
# the global property ZQ_TEST_COMMANDS) and, through their links and
# dependencies, the libraries, tools and staged files these need. The
# sanitizer build makes only that (scripts/test.sh), not the applications and
# tools which none of its tests runs.
function(zq_test_programs)
  _zq_all_targets(${CMAKE_SOURCE_DIR}/tests targets)
  get_property(commands GLOBAL PROPERTY ZQ_TEST_COMMANDS)
  set(programs ${commands})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(excluded OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|UTILITY)$")
      continue()
    endif()
    list(APPEND programs ${target})
  endforeach()
  add_custom_target(test_programs)
  add_dependencies(test_programs ${programs})
endfunction()

# _zq_uses(target pattern out): true in out when target takes the usage
# requirements (definitions, include folders) of a library whose name matches
# pattern: it links the library, or a library that links it publicly.
function(_zq_uses target pattern out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    # A library's private links give it no usage requirements.
    if(item MATCHES "^\\$<LINK_ONLY:")
      continue()
    endif()
    if(item MATCHES "${pattern}")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND queue ${links})
    endif()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

function(_zq_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    _zq_all_targets(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# zq_gui_whole_suite(name [X11] [TIMEOUT seconds]): beside the per-case tests,
# the CTest test "<name>.WholeSuiteShuffled" runs the whole widget test
# program <name>_tests once in one process, its tests in a random order (the
# seed is printed): a test that leaves process-wide state behind makes another
# one fail there. X11 runs it on an X server of its own, as zq_x11_test runs
# its cases. TIMEOUT bounds the whole run (600 s unless given). Only where the
# widget tests are built (ZQ_WIDGET_TESTS).
function(zq_gui_whole_suite name)
  cmake_parse_arguments(ARG "X11" "TIMEOUT" "" ${ARGN})
  if(NOT ZQ_WIDGET_TESTS)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(ARG_X11)
    add_test(NAME ${name}.WholeSuiteShuffled
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/support/own-xvfb.sh $<TARGET_FILE:${name}_tests> --gtest_shuffle)
    get_target_property(serial ${name}_tests ZQ_RUN_SERIAL)
    set_tests_properties(${name}.WholeSuiteShuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS x11 TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL "${serial}")
  else()
    add_test(NAME ${name}.WholeSuiteShuffled COMMAND ${name}_tests --gtest_shuffle)
    set_tests_properties(${name}.WholeSuiteShuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT} PROCESSORS ${ZQ_COMPUTING_TEST_SLOTS})
  endif()
endfunction()
