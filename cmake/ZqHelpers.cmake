# Warning flags, kept in one place. Exceptions that a Part's data makes
# necessary are listed here.
set(ZQ_WARNINGS -Wall -Wextra)
if(ZQ_WERROR)
  list(APPEND ZQ_WARNINGS -Werror)
endif()

set(ZQ_SANITIZE_FLAGS)
if(ZQ_SANITIZE)
  set(ZQ_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # GCC 12 reports false maybe-uninitialized warnings under the sanitizers.
  list(APPEND ZQ_WARNINGS -Wno-maybe-uninitialized)
endif()

# zq_library(name [QT components...] [DEPS libs...]): one static library per
# subsystem folder, made of every source file in the folder.
function(zq_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_src} ${_hdr})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZQ_WARNINGS} ${ZQ_SANITIZE_FLAGS})
  target_link_options(${name} INTERFACE ${ZQ_SANITIZE_FLAGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# zq_test(name DEPS libs...): one GoogleTest executable made of every source
# file in tests/<name>, registered with CTest.
function(zq_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  add_executable(${name}_tests ${_src})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_compile_options(${name}_tests PRIVATE ${ZQ_WARNINGS} ${ZQ_SANITIZE_FLAGS})
  target_link_options(${name}_tests PRIVATE ${ZQ_SANITIZE_FLAGS})
  target_compile_definitions(${name}_tests PRIVATE
    ZQ_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    ZQ_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus"
    ZQ_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ZQ_REZOVO_DIR="${ZQ_REZOVO_DIR}")
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
