# GoogleTest from Debian: the packaged library natively, the packaged sources built with the
# cross compiler for Windows. quorvant_gtest_main is what every test executable links.
if(WIN32)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    add_library(quorvant_gtest_main INTERFACE)
    target_link_libraries(quorvant_gtest_main INTERFACE gmock gtest_main)
else()
    find_package(GTest REQUIRED)
    add_library(quorvant_gtest_main INTERFACE)
    target_link_libraries(quorvant_gtest_main INTERFACE GTest::gmock GTest::gtest_main)
endif()
