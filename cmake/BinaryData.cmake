# Embeds files into a static library as the namespace BinaryData: per file a
# pointer `<name>` and a constant `<name>Size`, the lists `namedResourceList`
# and `originalFilenames`, and the lookups `getNamedResource` and
# `getNamedResourceOriginalFilename`. <name> is the file name with '.' turned
# into '_' and every character that cannot stand in an identifier dropped
# ("quorin-engine.jpg" -> quorinengine_jpg).
#
# It is a CMake script rather than a compiled tool so that it runs on the build
# machine for any target, cross-compiled ones included. Unlike the framework's
# generator it answers a null name with "not found" instead of crashing, and it
# hashes each byte as a signed char whatever the target's plain char is.
#
#   quorin_add_binary_data(<target> SOURCES <file>...)

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.22)
    # -------------------------------------------------------------------------
    # Script mode: -DOUTPUT_DIR=<dir> -DINPUTS=<file;file;...>
    # -------------------------------------------------------------------------
    set(header "// Generated from ${CMAKE_CURRENT_LIST_FILE}; do not edit.\n\n#pragma once\n\nnamespace BinaryData\n{\n")
    set(source "// Generated from ${CMAKE_CURRENT_LIST_FILE}; do not edit.\n\n#include \"BinaryData.h\"\n\n#include <cstddef>\n#include <cstring>\n\nnamespace BinaryData\n{\nnamespace\n{\n")
    set(names "")
    set(files "")
    set(cases "")
    set(definitions "")
    string(REPEAT "[0-9a-f][0-9a-f]" 24 line_of_bytes)

    foreach(input IN LISTS INPUTS)
        get_filename_component(file_name "${input}" NAME)
        string(REPLACE "." "_" name "${file_name}")
        string(REGEX REPLACE "[^A-Za-z0-9_]" "" name "${name}")
        if(name MATCHES "^[0-9]")
            set(name "_${name}")
        endif()
        if(name STREQUAL "" OR name IN_LIST names)
            message(FATAL_ERROR "BinaryData: '${file_name}' gives no distinct identifier")
        endif()
        list(APPEND names "${name}")

        file(SIZE "${input}" size)
        file(READ "${input}" hex HEX)
        string(REGEX REPLACE "(${line_of_bytes})" "\\1\n        " hex "${hex}")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")

        string(APPEND header "    extern const char* ${name};\n    const int ${name}Size = ${size};\n\n")
        string(APPEND source "    const unsigned char ${name}_data[] =\n    {\n        ${hex}\n    };\n\n")
        string(APPEND definitions "const char* ${name} = reinterpret_cast<const char*> (${name}_data);\n")
        string(APPEND cases "        case hashName (\"${name}\"): dataSizeInBytes = ${name}Size; return ${name};\n")
        string(APPEND files "    \"${file_name}\",\n")
    endforeach()

    list(LENGTH names count)
    list(JOIN names "\",\n    \"" name_list)

    string(APPEND header
"    // Number of entries in namedResourceList and originalFilenames.
    const int namedResourceListSize = ${count};

    // The resources' identifiers, and in the same order the files they came from.
    extern const char* namedResourceList[];
    extern const char* originalFilenames[];

    // The data of the resource with this identifier and its size, or null and 0.
    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);

    // The file name that the resource with this identifier came from, or null.
    const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8);
}
")

    string(APPEND source
"    // Each byte counts as a signed char, as on the platforms the plug-in ships for,
    // so the hashes agree whether or not the compiler's plain char is signed.
    constexpr unsigned int hashName (const char* name) noexcept
    {
        unsigned int hash = 0;

        if (name != nullptr)
            for (; *name != 0; ++name)
                hash = 31u * hash + static_cast<unsigned int> (static_cast<signed char> (*name));

        return hash;
    }
}

${definitions}
const char* namedResourceList[] =
{
    \"${name_list}\"
};

const char* originalFilenames[] =
{
${files}};

const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)
{
    switch (hashName (resourceNameUTF8))
    {
${cases}        default: break;
    }

    dataSizeInBytes = 0;
    return nullptr;
}

const char* getNamedResourceOriginalFilename (const char* resourceNameUTF8)
{
    if (resourceNameUTF8 == nullptr)
        return nullptr;

    for (std::size_t i = 0; i < sizeof (namedResourceList) / sizeof (namedResourceList[0]); ++i)
        if (std::strcmp (namedResourceList[i], resourceNameUTF8) == 0)
            return originalFilenames[i];

    return nullptr;
}
}
")

    file(WRITE "${OUTPUT_DIR}/BinaryData.h" "${header}")
    file(WRITE "${OUTPUT_DIR}/BinaryData.cpp" "${source}")
    return()
endif()

set(QUORIN_BINARY_DATA_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(quorin_add_binary_data target)
    cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
    set(inputs "")
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND inputs "${source}")
    endforeach()

    set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    file(MAKE_DIRECTORY "${out_dir}")
    string(REPLACE ";" "\\;" escaped_inputs "${inputs}")

    add_custom_command(
        OUTPUT "${out_dir}/BinaryData.h" "${out_dir}/BinaryData.cpp"
        COMMAND "${CMAKE_COMMAND}" "-DOUTPUT_DIR=${out_dir}" "-DINPUTS=${escaped_inputs}"
                -P "${QUORIN_BINARY_DATA_SCRIPT}"
        DEPENDS ${inputs} "${QUORIN_BINARY_DATA_SCRIPT}"
        COMMENT "Embedding ${ARG_SOURCES}"
        VERBATIM)

    add_library(${target} STATIC "${out_dir}/BinaryData.cpp" "${out_dir}/BinaryData.h")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_features(${target} PRIVATE cxx_std_17)
    target_include_directories(${target} INTERFACE "${out_dir}")
endfunction()
