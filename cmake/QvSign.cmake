# qv_sign(<target>): the target's file gets an Authenticode signature right after it is linked,
# when the build's environment names a code-signing certificate (tools/sign.sh does nothing
# otherwise). The build says once, when it is configured, whether it signs.
get_filename_component(QV_SIGN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/sign.sh ABSOLUTE)
if(WIN32)
    if("$ENV{QV_SIGN_CERT}" STREQUAL "")
        message(STATUS "No code-signing certificate (QV_SIGN_CERT): the programs, plug-ins and installer are unsigned")
    else()
        find_program(QV_OSSLSIGNCODE osslsigncode REQUIRED)
        message(STATUS "Signing the programs, plug-ins and installer with $ENV{QV_SIGN_CERT}")
    endif()
endif()

function(qv_sign target)
    if(WIN32)
        add_custom_command(TARGET ${target} POST_BUILD COMMAND bash ${QV_SIGN_SCRIPT} $<TARGET_FILE:${target}> VERBATIM)
    endif()
endfunction()
