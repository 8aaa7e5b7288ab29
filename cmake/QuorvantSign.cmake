# quorvant_sign(<target>): the target's file gets an Authenticode signature right after it is linked,
# when the build's environment names a code-signing certificate (tools/sign.sh does nothing
# otherwise). The build says once, when it is configured, whether it signs.
get_filename_component(QUORVANT_SIGN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/sign.sh ABSOLUTE)
if(WIN32)
    if("$ENV{QUORVANT_SIGN_CERT}" STREQUAL "")
        message(STATUS "No code-signing certificate (QUORVANT_SIGN_CERT): the programs, plug-ins and installer are unsigned")
    else()
        find_program(QUORVANT_OSSLSIGNCODE osslsigncode REQUIRED)
        message(STATUS "Signing the programs, plug-ins and installer with $ENV{QUORVANT_SIGN_CERT}")
    endif()
endif()

function(quorvant_sign target)
    if(WIN32)
        add_custom_command(TARGET ${target} POST_BUILD COMMAND bash ${QUORVANT_SIGN_SCRIPT} $<TARGET_FILE:${target}> VERBATIM)
    endif()
endfunction()
