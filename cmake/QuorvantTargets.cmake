# Helpers that keep every subsystem's CMakeLists.txt to a few lines.
#
# quorvant_library(<name> PORTABLE <files> [WIN <files>] [HOST <files>] [DEPS <targets>] [WIN_LIBS <system libs>])
#   One static library per subsystem. Portable files build everywhere; WIN files (Foo_win.cpp) only
#   in the Windows build; HOST files stand in for Win32 services in the native build. DEPS are
#   libraries of the same layer or of the layers below it (cmake/QuorvantLayers.cmake); any other
#   stops the configuration.
# quorvant_test(<name> SOURCES <files> LIBS <targets> [WIN_ONLY] [E2E] [LABELS <labels>])
#   One test executable = one ctest test (starting Wine costs time, so tests are grouped per unit).

function(quorvant_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra)
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/QuorvantLayers.cmake)

function(quorvant_library name)
    cmake_parse_arguments(A "" "" "PORTABLE;WIN;HOST;DEPS;WIN_LIBS" ${ARGN})
    quorvant_layer_of(${CMAKE_CURRENT_SOURCE_DIR} layer)
    foreach(dep IN LISTS A_DEPS)
        get_target_property(dep_dir ${dep} SOURCE_DIR)
        quorvant_layer_of(${dep_dir} dep_layer)
        if(NOT dep_layer STREQUAL layer AND NOT dep_layer IN_LIST QUORVANT_LAYER_USES_${layer})
            message(FATAL_ERROR "${name} (layer ${layer}) links ${dep} of the layer ${dep_layer} above it or "
                                "beside it; ${layer} may use: ${QUORVANT_LAYER_USES_${layer}}")
        endif()
    endforeach()
    set(sources ${A_PORTABLE})
    if(WIN32)
        list(APPEND sources ${A_WIN})
    else()
        list(APPEND sources ${A_HOST})
    endif()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC quorvant_options ${A_DEPS})
        if(WIN32 AND A_WIN_LIBS)
            target_link_libraries(${name} PUBLIC ${A_WIN_LIBS})
        endif()
        quorvant_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE quorvant_options ${A_DEPS})
    endif()
endfunction()

function(quorvant_test name)
    # BEFORE: a script run first, in the same test (it prepares the rig for this test alone).
    # SHARDS: a long suite runs as that many tests (name_1of3 ...), each a share of its cases in a
    # rig of its own, so the suite does not set the length of the whole run.
    # COST: about how many seconds the test runs, so that a parallel run starts the long ones first
    # (ctest learns it after one run; a clean clone has not run).
    cmake_parse_arguments(A "WIN_ONLY;E2E" "BEFORE;SHARDS;COST" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT QUORVANT_BUILD_TESTS)
        return()
    endif()
    if((A_WIN_ONLY OR A_E2E) AND NOT WIN32)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LIBS} quorvant_gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    quorvant_warnings(${name})
    if(A_E2E)
        set(label e2e)
    elseif(WIN32)
        set(label win)
    else()
        set(label host)
    endif()
    set(environment "QUORVANT_SOURCE_DIR=${PROJECT_SOURCE_DIR};QUORVANT_BINARY_DIR=${PROJECT_BINARY_DIR}")
    if(NOT A_COST)
        set(A_COST 1)
    endif()
    if(A_SHARDS)
        math(EXPR last "${A_SHARDS} - 1")
        foreach(index RANGE ${last})
            math(EXPR number "${index} + 1")
            set(shard ${name}_${number}of${A_SHARDS})
            add_test(NAME ${shard} COMMAND ${name} --gtest_brief=1)
            set_tests_properties(${shard} PROPERTIES LABELS "${label};${A_LABELS}" TIMEOUT 600 COST ${A_COST}
                ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}")
        endforeach()
        return()
    endif()
    if(A_BEFORE)
        add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tools/rig/in-rig.sh
            sh -c "\"$0\" && exec wine \"$1\" --gtest_brief=1" ${A_BEFORE} $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${label};${A_LABELS}" TIMEOUT 600 COST ${A_COST}
        ENVIRONMENT "${environment}")
endfunction()

# A test of TARGET's executable (with --gtest_brief=1 and ARGS) in a rig of its own at DPI, made
# by tools/rig/with-rig.sh: SCREEN is its screen when the shared rig's 1024x768 is too small; ENV
# adds to the test's environment (the dpi the test checks the rig for).
function(quorvant_dpi_test name)
    cmake_parse_arguments(A "" "TARGET;DPI;SCREEN;COST" "ARGS;ENV" ${ARGN})
    set(screen)
    if(A_SCREEN)
        set(screen --screen ${A_SCREEN})
    endif()
    add_test(NAME ${name}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tools/rig/with-rig.sh ${screen} --dpi ${A_DPI} --
            wine $<TARGET_FILE:${A_TARGET}> --gtest_brief=1 ${A_ARGS})
    set(environment "QUORVANT_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "QUORVANT_BINARY_DIR=${PROJECT_BINARY_DIR}" ${A_ENV})
    set_tests_properties(${name} PROPERTIES LABELS win TIMEOUT 600 ENVIRONMENT "${environment}")
    if(A_COST)
        set_tests_properties(${name} PROPERTIES COST ${A_COST})
    endif()
endfunction()

# Gives every Windows test of the calling folder one slot of the rig pool (tools/test.sh starts one
# rig per slot), in place of running it alone: tests in different rigs share nothing, so they run
# side by side. Call it at the end of each test folder's CMakeLists.txt.
function(quorvant_rig_tests)
    if(NOT WIN32)
        return()
    endif()
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} LABELS labels)
        if(labels MATCHES "(^|;)(win|e2e)(;|$)")
            set_tests_properties(${test} PROPERTIES RUN_SERIAL FALSE RESOURCE_GROUPS rigs:1)
        endif()
    endforeach()
endfunction()
