# Fills INCLUDE_DIR with links to the cross compiler's standard headers, in
# one folder because the internal route compiles with -nostdinc and one
# -isystem directory. The compiler's search order decides which file of a
# name is taken, except stdint.h: the compiler's own wraps the C library's
# with #include_next, which finds nothing from a single folder.
# Arguments: -DINCLUDE_DIR=... -DSEARCH_DIRS=dir1;dir2;... -DSTAMP=...
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE ${INCLUDE_DIR})
file(MAKE_DIRECTORY ${INCLUDE_DIR})
set(_taken)
foreach(directory ${SEARCH_DIRS})
  file(GLOB _entries RELATIVE ${directory} ${directory}/*)
  foreach(entry ${_entries})
    if(entry IN_LIST _taken)
      continue()
    endif()
    list(APPEND _taken ${entry})
    file(CREATE_LINK ${directory}/${entry} ${INCLUDE_DIR}/${entry} SYMBOLIC)
  endforeach()
endforeach()
list(GET SEARCH_DIRS -1 _library_headers)
if(EXISTS ${_library_headers}/stdint.h)
  file(REMOVE ${INCLUDE_DIR}/stdint.h)
  file(CREATE_LINK ${_library_headers}/stdint.h ${INCLUDE_DIR}/stdint.h SYMBOLIC)
endif()
file(TOUCH ${STAMP})
