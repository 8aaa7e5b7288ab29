# Delay-loaded imports: a DLL that the first paint does not need is loaded at the first call of one
# of its functions (the runtime's __delayLoadHelper2), so the program's start does not pay for it.
#
# quorvant_delay_import_library(<out> <dll> <functions...>)
#   Writes the delay-load import library of <dll>.dll for the functions into the build tree at
#   configure time and sets <out> to its path.
# quorvant_delay_imports_from(<out> <list file>)
#   The same for each DLL of a list of QUORVANT_DELAY_IMPORT(dll, function, failure) lines
#   (support/DelayImports.inc); <out> is the list of the libraries.

function(quorvant_delay_import_library out dll)
    set(dir ${PROJECT_BINARY_DIR}/delayimp)
    file(MAKE_DIRECTORY ${dir})
    set(def "LIBRARY ${dll}.dll\nEXPORTS\n")
    foreach(function IN LISTS ARGN)
        string(APPEND def "${function}\n")
    endforeach()
    file(WRITE ${dir}/${dll}.def "${def}")
    set(library ${dir}/lib${dll}_delay.a)
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${dll}.def --dllname ${dll}.dll
                            --output-delaylib ${library}
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "dlltool could not make the delay-load library of ${dll}: ${error}")
    endif()
    set(${out} ${library} PARENT_SCOPE)
endfunction()

function(quorvant_delay_imports_from out list_file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(STRINGS ${list_file} lines REGEX "^QUORVANT_DELAY_IMPORT\\(")
    set(dlls)
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^QUORVANT_DELAY_IMPORT\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)," match "${line}")
        list(APPEND dlls ${CMAKE_MATCH_1})
        list(APPEND functions_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endforeach()
    list(REMOVE_DUPLICATES dlls)
    set(libraries)
    foreach(dll IN LISTS dlls)
        quorvant_delay_import_library(library ${dll} ${functions_${dll}})
        list(APPEND libraries ${library})
    endforeach()
    set(${out} ${libraries} PARENT_SCOPE)
endfunction()
