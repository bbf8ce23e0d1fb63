# ---------------------------------------------------------------------------
# The framework's VST3 client, hardened against hostile hosts.
# It trusts its own state trailer, the host's block sizes, bus counts, indices,
# parameter values, processing setups, state streams, connection messages,
# strings and view calls, and its factory lacks what the plug-in's host binding
# asks (see each patch's header). The one client source is copied into the build
# tree (LF line endings), patched there in the order below, and compiled in
# place of the installed one; the rest of the framework stays as the
# distribution ships it. A patch that no longer applies stops the configure.
# ---------------------------------------------------------------------------
find_program(QUORIN_PATCH_EXECUTABLE patch REQUIRED)
set(quorin_client_patches
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-state-trailer.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-host-calls.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-factory.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-indices.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-parameter-limits.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-setup-refusals.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-state-streams.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-connection.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-host-strings.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-editor-view.patch"
    "${CMAKE_CURRENT_SOURCE_DIR}/patches/juce-vst3-client-controller-listeners.patch")
get_target_property(quorin_vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set(quorin_vst3_client_unit ${quorin_vst3_client_sources})
list(FILTER quorin_vst3_client_unit INCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
if(NOT quorin_vst3_client_unit)
    message(FATAL_ERROR "The framework's VST3 client source was not found; its patches cannot be applied.")
endif()
get_filename_component(quorin_client_dir "${quorin_vst3_client_unit}" DIRECTORY)
set(quorin_wrapper_original "${quorin_client_dir}/VST3/juce_VST3_Wrapper.cpp")
set(quorin_wrapper_patched "${CMAKE_CURRENT_BINARY_DIR}/juce-patched/juce_VST3_Wrapper.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quorin_client_patches} "${quorin_wrapper_original}")
file(READ "${quorin_wrapper_original}" quorin_wrapper_text)
string(REPLACE "\r\n" "\n" quorin_wrapper_text "${quorin_wrapper_text}")
file(WRITE "${quorin_wrapper_patched}.new" "${quorin_wrapper_text}")
foreach(quorin_client_patch IN LISTS quorin_client_patches)
    file(RENAME "${quorin_wrapper_patched}.new" "${quorin_wrapper_patched}.orig")
    execute_process(
        COMMAND "${QUORIN_PATCH_EXECUTABLE}" --batch --forward --fuzz=0 --no-backup-if-mismatch --reject-file=-
                --output "${quorin_wrapper_patched}.new" "${quorin_wrapper_patched}.orig" "${quorin_client_patch}"
        RESULT_VARIABLE quorin_patch_result
        OUTPUT_VARIABLE quorin_patch_output
        ERROR_VARIABLE quorin_patch_output)
    if(NOT quorin_patch_result EQUAL 0)
        message(FATAL_ERROR "The VST3 client patch ${quorin_client_patch} does not apply to "
                            "${quorin_wrapper_original}:\n${quorin_patch_output}")
    endif()
endforeach()
configure_file("${quorin_wrapper_patched}.new" "${quorin_wrapper_patched}" COPYONLY)   # touched only when it changes
# The copy keeps its relative includes ("../utility/...") working through the original folder;
# the compatibility interface it implements is the project's own header.
set_source_files_properties("${quorin_wrapper_patched}" PROPERTIES INCLUDE_DIRECTORIES
    "${quorin_client_dir}/VST3;${CMAKE_CURRENT_SOURCE_DIR}/processor")
list(REMOVE_ITEM quorin_vst3_client_sources "${quorin_vst3_client_unit}")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    ${quorin_vst3_client_sources} "${quorin_wrapper_patched}")
