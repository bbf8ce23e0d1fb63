# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (package mingw-w64),
# using its posix-thread compilers: the framework needs std::thread and friends.
#
#   cmake -S . -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${QUORIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${QUORIN_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${QUORIN_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${QUORIN_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries, headers and CMake packages come from the MinGW builds alone: first
# the prefix of scripts/build-windows-deps.sh (QUORIN_WINDOWS_DEPS_PREFIX), then
# the MinGW sysroot. The build machine's own copies (its expat package, say)
# describe Linux libraries and must never be picked up. Programs (juceaide,
# pkg-config) come from the build machine.
set(CMAKE_FIND_ROOT_PATH ${QUORIN_WINDOWS_DEPS_PREFIX} /usr/${QUORIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The framework's package lives in the build machine's multiarch folder, which a
# cross build does not search.
if(NOT JUCE_DIR)
    file(GLOB QUORIN_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-*)
    if(QUORIN_HOST_JUCE_DIRS)
        list(GET QUORIN_HOST_JUCE_DIRS 0 QUORIN_HOST_JUCE_DIR)
        set(JUCE_DIR "${QUORIN_HOST_JUCE_DIR}" CACHE PATH "The framework's CMake package" FORCE)
    endif()
endif()

# The module and the test host must import nothing but Windows' own DLLs:
# no libgcc_s, libstdc++ or libwinpthread beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
