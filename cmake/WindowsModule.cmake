# The 64-bit Windows module, cross-built with MinGW-w64
# (cmake/toolchains/x86_64-w64-mingw32.cmake). Included by the root CMakeLists
# after the plug-in targets exist, only when building for Windows.

enable_language(RC)

# Static libjpeg-turbo, libpng and libexpat built by scripts/build-windows-deps.sh;
# zlib from Debian's libz-mingw-w64-dev. The framework includes the headers of
# the first two itself; expat comes as its CMake package.
set(QUORIN_WINDOWS_DEPS_PREFIX "" CACHE PATH
    "Prefix holding the MinGW builds of libjpeg, libpng and libexpat (scripts/build-windows-deps.sh)")
if(NOT EXISTS "${QUORIN_WINDOWS_DEPS_PREFIX}/include/jpeglib.h"
   OR NOT EXISTS "${QUORIN_WINDOWS_DEPS_PREFIX}/include/png.h"
   OR NOT EXISTS "${QUORIN_WINDOWS_DEPS_PREFIX}/include/expat.h")
    message(FATAL_ERROR
        "QUORIN_WINDOWS_DEPS_PREFIX must name the prefix made by scripts/build-windows-deps.sh")
endif()

# The toolchain looks for packages in that prefix alone, but an expat_DIR given
# by hand still wins: stop here rather than build against a Linux or shared expat.
find_package(expat CONFIG REQUIRED)
get_filename_component(quorin_deps_prefix "${QUORIN_WINDOWS_DEPS_PREFIX}" REALPATH)
get_filename_component(quorin_expat_dir "${expat_DIR}" REALPATH)
get_target_property(quorin_expat_type expat::expat TYPE)
get_target_property(quorin_expat_definitions expat::expat INTERFACE_COMPILE_DEFINITIONS)
get_target_property(quorin_expat_library expat::expat IMPORTED_LOCATION_RELEASE)
if(quorin_expat_library)
    get_filename_component(quorin_expat_library "${quorin_expat_library}" REALPATH)
endif()
string(FIND "${quorin_expat_dir}/" "${quorin_deps_prefix}/" quorin_expat_dir_at)
if(NOT quorin_expat_dir_at EQUAL 0
   OR NOT quorin_expat_type STREQUAL "STATIC_LIBRARY"
   OR NOT "XML_STATIC" IN_LIST quorin_expat_definitions
   OR NOT quorin_expat_library STREQUAL "${quorin_deps_prefix}/lib/libexpat.a")
    message(FATAL_ERROR
        "expat must be the static MinGW build in ${QUORIN_WINDOWS_DEPS_PREFIX} "
        "(scripts/build-windows-deps.sh), but the package found is ${expat_DIR} "
        "(${quorin_expat_type}, ${quorin_expat_library}, definitions: ${quorin_expat_definitions})")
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
