# Fails on an include that goes against the layers (cmake/QuorvantLayers.cmake): every source of
# the product's folders may include its own folder and the layers below it, nothing else.
#   cmake -DSOURCE=<source tree> -P cmake/CheckLayers.cmake
# Tests and tools are not product code and are not checked: a test builds its unit on whatever it
# needs (a core test runs on the framework's message loop), and lives in the folder of that unit.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE)
    message(FATAL_ERROR "usage: cmake -DSOURCE=<source tree> -P CheckLayers.cmake")
endif()
set(PROJECT_SOURCE_DIR ${SOURCE})
include(${CMAKE_CURRENT_LIST_DIR}/QuorvantLayers.cmake)

# Every top folder of the tree: an include of one is checked, other paths (system headers) are not.
file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
set(folders)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${SOURCE}/${entry} AND NOT entry MATCHES "^\\.")
        list(APPEND folders ${entry})
    endif()
endforeach()

set(faults)
set(checked 0)
foreach(layer IN LISTS QUORVANT_LAYERS QUORVANT_STANDALONE)
    file(GLOB_RECURSE files ${SOURCE}/${layer}/*.cpp ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.in
         ${SOURCE}/${layer}/*.rc)
    foreach(file IN LISTS files)
        math(EXPR checked "${checked} + 1")
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^/\">]+/")
        foreach(line IN LISTS lines)
            string(REGEX MATCH "include[ \t]*([\"<])([^/\">]+)/" _ "${line}")
            set(quote ${CMAKE_MATCH_1})
            set(target ${CMAKE_MATCH_2})
            # <x/y.h> names a system header unless x is one of our folders.
            if(quote STREQUAL "<" AND NOT target IN_LIST folders)
                continue()
            endif()
            if(target STREQUAL layer OR target IN_LIST QUORVANT_LAYER_USES_${layer})
                continue()
            endif()
            file(RELATIVE_PATH relative ${SOURCE} ${file})
            string(STRIP "${line}" line)
            list(APPEND faults "${relative}: ${line} (${layer} may include: ${layer} ${QUORVANT_LAYER_USES_${layer}})")
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "No product sources found under ${SOURCE}")
endif()
if(faults)
    foreach(fault IN LISTS faults)
        message("${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} includes against the layers (README.md, Layers)")
endif()
message(STATUS "${checked} product sources include only their own layer and the layers below it")
