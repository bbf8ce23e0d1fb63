# The 64-bit Windows module, cross-built with MinGW-w64
# (cmake/toolchains/x86_64-w64-mingw32.cmake). Included by the root CMakeLists
# after the plug-in targets exist, only when building for Windows.

enable_language(RC)

# Static libjpeg-turbo and libpng built by scripts/build-windows-deps.sh; zlib
# from Debian's libz-mingw-w64-dev. The framework includes their headers itself.
set(QUORIN_WINDOWS_DEPS_PREFIX "" CACHE PATH
    "Prefix holding the MinGW builds of libjpeg and libpng (scripts/build-windows-deps.sh)")
if(NOT EXISTS "${QUORIN_WINDOWS_DEPS_PREFIX}/include/jpeglib.h"
   OR NOT EXISTS "${QUORIN_WINDOWS_DEPS_PREFIX}/include/png.h")
    message(FATAL_ERROR
        "QUORIN_WINDOWS_DEPS_PREFIX must name the prefix made by scripts/build-windows-deps.sh")
endif()

find_library(QUORIN_MINGW_ZLIB NAMES libz.a REQUIRED)

target_include_directories(QuorinFX PRIVATE "${QUORIN_WINDOWS_DEPS_PREFIX}/include")
target_link_libraries(QuorinFX PRIVATE
    "${QUORIN_WINDOWS_DEPS_PREFIX}/lib/libpng16.a"
    "${QUORIN_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a"
    "${QUORIN_MINGW_ZLIB}")

# The version resource goes into the module only.
target_sources(QuorinFX_VST3 PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/QuorinFX.rc")

# MinGW's static runtime carries debug sections; a release module ships without.
target_link_options(QuorinFX_VST3 PRIVATE $<$<CONFIG:Release>:-s>)
