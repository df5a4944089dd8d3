# Warning flags, kept in one place; any exception to them is listed here with
# its reason.
set(ZQ_WARNINGS -Wall -Wextra -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor)
if(ZQ_WERROR)
  list(APPEND ZQ_WARNINGS -Werror)
endif()

set(ZQ_SANITIZE_FLAGS)
if(ZQ_SANITIZE OR ZQ_FUZZ)
  set(ZQ_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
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

include(GoogleTest)

# zq_unity(targets...): with ZQ_UNITY, each target's files compile in batches
# of ZQ_UNITY_BATCH_SIZE, one compiler run for each batch; the files of one
# target therefore share their file-local names. GCC's subobject-linkage
# warning takes a batch's included sources for headers, so it is off there.
function(zq_unity)
  if(ZQ_UNITY)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZQ_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endforeach()
    endif()
  endif()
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
# GoogleTest, standard and (unless NO_QT) QtCore headers come precompiled.
function(zq_test name)
  cmake_parse_arguments(ARG "NO_QT" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "zq_test(${name}): no SOURCES")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  add_executable(${name}_tests ${ARG_SOURCES})
  zq_unity(${name}_tests)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_options(${name}_tests PRIVATE ${ZQ_WARNINGS} ${ZQ_SANITIZE_FLAGS} -O0)
  target_link_options(${name}_tests PRIVATE ${ZQ_SANITIZE_FLAGS})
  if(ZQ_PCH)
    set(headers <gtest/gtest.h> <map> <memory> <string> <vector>)
    if(NOT ARG_NO_QT)
      list(APPEND headers <QByteArray> <QDir> <QFile> <QFileInfo> <QString> <QStringList> <QTemporaryDir>)
    endif()
    target_precompile_headers(${name}_tests PRIVATE ${headers})
  endif()
  target_compile_definitions(${name}_tests PRIVATE
    ZQ_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZQ_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus"
    ZQ_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ZQ_REZOVO_DIR="${ZQ_REZOVO_DIR}")
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Listing runs when ctest starts, not after each link, so a build never runs
  # a test program.
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${name}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# Widget code compiles several times faster as unity builds than one file at a
# time, and faster than with precompiled Qt headers (measured on 24 widget
# files, 2 jobs: 175 s plain, 61 s unity, 73 s unity with a narrow
# precompiled header), so the widget libraries and their tests are unity
# builds (zq_unity above) without precompiled headers.

# zq_gui_library(name SOURCES files... [DEPS libs...]): zq_library for widget
# code, as a unity build.
function(zq_gui_library name)
  zq_library(${name} ${ARGN})
  zq_unity(${name})
endfunction()

# The GoogleTest executable <name>_tests of a widget test; its main
# (tests/support/GuiTestMain.cpp) creates the QApplication.
function(_zq_gui_executable name timeout_var)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "${name}: no SOURCES")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  set(${timeout_var} ${ARG_TIMEOUT} PARENT_SCOPE)
  add_executable(${name}_tests ${ARG_SOURCES})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_options(${name}_tests PRIVATE ${ZQ_WARNINGS} ${ZQ_SANITIZE_FLAGS} -O0)
  target_link_options(${name}_tests PRIVATE ${ZQ_SANITIZE_FLAGS})
  target_compile_definitions(${name}_tests PRIVATE
    ZQ_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZQ_BUILD_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} zq_gui_test_support)
  set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  zq_unity(${name}_tests)
endfunction()

# zq_gui_test(name SOURCES files... DEPS libs... [TIMEOUT seconds]): widget
# tests on the offscreen platform, each case its own CTest test
# "<name>.<Suite>.<Case>", with a temporary HOME, XDG_RUNTIME_DIR and
# HALVENSTOK_ROOT_USER_DIR, DejaVu Sans 9 pt and the Fusion style.
function(zq_gui_test name)
  _zq_gui_executable(${name} timeout ${ARGN})
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${name}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${timeout})
endfunction()

# zq_x11_test(name SOURCES files... DEPS libs... [TIMEOUT seconds]): widget
# tests on real X11 windows, each case under its own Xvfb (xvfb-run) with the
# CTest label x11, for what the offscreen platform cannot do: grabs, drags,
# screen grabs, input through the X server (xdotool).
function(zq_x11_test name)
  find_program(ZQ_XVFB_RUN xvfb-run)
  if(NOT ZQ_XVFB_RUN)
    message(FATAL_ERROR "xvfb-run not found: the x11 tests need the Debian package xvfb "
                        "(sh scripts/install-deps.sh)")
  endif()
  find_program(ZQ_XDOTOOL xdotool)
  if(NOT ZQ_XDOTOOL)
    message(FATAL_ERROR "xdotool not found: the x11 tests need the Debian package xdotool "
                        "(sh scripts/install-deps.sh)")
  endif()
  _zq_gui_executable(${name} timeout ${ARGN})
  # The test listing runs under xvfb-run too.
  set_target_properties(${name}_tests PROPERTIES
    CROSSCOMPILING_EMULATOR "${ZQ_XVFB_RUN};-a;-s;-screen 0 1280x1024x24")
  # One X server at a time: xvfb-run -a picks its display number racily.
  gtest_discover_tests(${name}_tests
    TEST_PREFIX "${name}."
    NO_PRETTY_TYPES NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS x11 RESOURCE_LOCK x11 TIMEOUT ${timeout})
endfunction()

# zq_gui_whole_suite(name [X11] [TIMEOUT seconds]): beside the per-case tests,
# the CTest test "<name>.WholeSuiteShuffled" runs the whole widget test
# program <name>_tests once in one process, its tests in a random order (the
# seed is printed): a test that leaves process-wide state behind makes another
# one fail there. X11 runs it as the x11 tests of zq_x11_test run. TIMEOUT
# bounds the whole run (600 s unless given).
function(zq_gui_whole_suite name)
  cmake_parse_arguments(ARG "X11" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME ${name}.WholeSuiteShuffled COMMAND ${name}_tests --gtest_shuffle)
  if(ARG_X11)
    set_tests_properties(${name}.WholeSuiteShuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS x11 RESOURCE_LOCK x11 TIMEOUT ${ARG_TIMEOUT})
  else()
    set_tests_properties(${name}.WholeSuiteShuffled PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
