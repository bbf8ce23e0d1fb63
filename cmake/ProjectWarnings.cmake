# Strict warnings for the project's own sources only: the framework's module
# sources compile inside the same targets and are not ours to police.
function(quorin_strict_warnings)
    if(MSVC)
        set(flags /W4 /WX)
    else()
        set(flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                  -Woverloaded-virtual -Wnon-virtual-dtor -Werror)
    endif()
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()
