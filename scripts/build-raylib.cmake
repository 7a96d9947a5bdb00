# Builds glfw 3.4 (shared, X11 only) and raylib 6.0 (shared, against that glfw, with tarnel's
# features) from their sources into one prefix: the one recipe for both scripts/deps.sh and a
# build from the source distribution, which carries the (patched) sources.
#
#   cmake -DRAYLIB_SRC=<dir> -DGLFW_SRC=<dir> -DPREFIX=<dir> -DWORK=<dir> -P build-raylib.cmake
#
# WORK holds the build trees and a log per library; a failure prints the log's tail and stops.
cmake_minimum_required(VERSION 3.20)

foreach(var RAYLIB_SRC GLFW_SRC PREFIX WORK)
    if(NOT ${var})
        message(FATAL_ERROR "build-raylib.cmake: -D${var}=... is required")
    endif()
endforeach()

# raylib's features that differ from its defaults, and why: scripts/raylib-features.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/raylib-features" RAYLIB_FEATURES REGEX "^-D")
list(JOIN RAYLIB_FEATURES " " RAYLIB_FEATURES)

find_program(NINJA ninja)
if(NINJA)
    set(GENERATOR -G Ninja)
else()
    set(GENERATOR -G "Unix Makefiles")
endif()

# Plain release builds: the caller's own CFLAGS and LDFLAGS are not wanted here.
foreach(var CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    unset(ENV{${var}})
endforeach()

function(build name src)
    message(STATUS "building ${name} from ${src}")
    set(log "${WORK}/${name}.log")
    set(tree "${WORK}/${name}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${src}" -B "${tree}" ${GENERATOR} -Wno-dev
                -DCMAKE_BUILD_TYPE=Release
                "-DCMAKE_INSTALL_PREFIX=${PREFIX}" -DCMAKE_INSTALL_LIBDIR=lib
                -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                ${ARGN}
        OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE failed)
    if(NOT failed)
        execute_process(COMMAND "${CMAKE_COMMAND}" --build "${tree}" --parallel
                        OUTPUT_FILE "${log}.build" ERROR_FILE "${log}.build" RESULT_VARIABLE failed)
        if(NOT failed)
            execute_process(COMMAND "${CMAKE_COMMAND}" --install "${tree}"
                            OUTPUT_FILE "${log}.install" ERROR_FILE "${log}.install" RESULT_VARIABLE failed)
        endif()
    endif()
    if(failed)
        set(tail "")
        foreach(part "${log}" "${log}.build" "${log}.install")
            if(EXISTS "${part}")
                file(READ "${part}" text)
                string(LENGTH "${text}" length)
                if(length GREATER 4000)
                    math(EXPR start "${length} - 4000")
                    string(SUBSTRING "${text}" ${start} -1 text)
                endif()
                string(APPEND tail "${text}")
            endif()
        endforeach()
        message(FATAL_ERROR "building ${name} failed (logs: ${log}*):\n${tail}")
    endif()
endfunction()

build(glfw "${GLFW_SRC}"
    -DBUILD_SHARED_LIBS=ON -DGLFW_BUILD_X11=ON -DGLFW_BUILD_WAYLAND=OFF
    -DGLFW_BUILD_DOCS=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_EXAMPLES=OFF)

# $ORIGIN: libraylib finds the glfw 3.4 beside it, never a system glfw 3.3.
build(raylib "${RAYLIB_SRC}"
    -DPLATFORM=Desktop -DBUILD_SHARED_LIBS=ON -DUSE_EXTERNAL_GLFW=ON -DBUILD_EXAMPLES=OFF
    -DOpenGL_GL_PREFERENCE=GLVND
    "-DCMAKE_C_FLAGS=${RAYLIB_FEATURES}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}"
    "-DCMAKE_INSTALL_RPATH=\$ORIGIN" -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON)
