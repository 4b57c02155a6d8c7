# Include folders that hold only the headers a library may use.
#
# Every include is written from the repository's root ("platform/forms/Form.h"), so one include
# folder at the root would let any file reach any header of any layer. Instead each library gets
# folders in the build tree with a forwarding header for each header it may use: its own and
# those the layers below it offer. A file that reaches past the layer below does not find its
# header and does not build.
#
#     zivo_header_view(<target> <PUBLIC|PRIVATE|INTERFACE> <header or glob>...)
#
# Headers and globs are paths from the repository's root. The headers of the view include others
# in turn (Form.h includes DeviceContext.h); those are in the folder too, but only for the view's
# own headers: included from anywhere else, the forwarding header hands the include on to the
# next folders of the search path (#include_next), where the header is found only if another view
# offers it. Compilers without #include_next see such headers as before. The folder is made again
# when a header of the view changes.

function(zivo_header_view target visibility)
    string(TOLOWER "${visibility}" scope)
    set(folder "${CMAKE_BINARY_DIR}/include/${target}.${scope}")

    set(pending)
    foreach(pattern IN LISTS ARGN)
        file(GLOB matches RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/${pattern}")
        if(NOT matches)
            message(FATAL_ERROR "zivo_header_view(${target}): no header matches ${pattern}")
        endif()
        list(APPEND pending ${matches})
    endforeach()
    set(named ${pending})

    # The headers named and, one after another, those they include from the repository.
    set(headers)
    while(pending)
        list(POP_FRONT pending header)
        if(header IN_LIST headers)
            continue()
        endif()
        list(APPEND headers "${header}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${CMAKE_SOURCE_DIR}/${header}")
        file(STRINGS "${CMAKE_SOURCE_DIR}/${header}" lines
             REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
            if(EXISTS "${CMAKE_SOURCE_DIR}/${included}")
                list(APPEND pending "${included}")
            endif()
        endforeach()
    endwhile()

    # Forwarding headers, rewritten only when they change so that a new configure rebuilds
    # nothing; a header that left the view leaves the folder.
    file(GLOB_RECURSE present RELATIVE "${folder}" "${folder}/*")
    foreach(header IN LISTS present)
        if(NOT header IN_LIST headers)
            file(REMOVE "${folder}/${header}")
        endif()
    endforeach()
    set(source "${CMAKE_SOURCE_DIR}")
    foreach(header IN LISTS headers)
        if(header IN_LIST named)
            set(content [=[
// Made by cmake/HeaderViews.cmake: @header@ as @target@ may include it.
#pragma once
#pragma push_macro("ZIVO_INSIDE_HEADER_VIEW")
#undef ZIVO_INSIDE_HEADER_VIEW
#define ZIVO_INSIDE_HEADER_VIEW 1
#include "@source@/@header@"
#pragma pop_macro("ZIVO_INSIDE_HEADER_VIEW")
]=])
        else()
            set(content [=[
// Made by cmake/HeaderViews.cmake: @header@, which headers of @target@ include; @target@ itself
// may include it only where another view offers it.
#if defined(ZIVO_INSIDE_HEADER_VIEW) || !(defined(__GNUC__) || defined(__clang__))
#include "@source@/@header@"
#else
#include_next "@header@"
#endif
]=])
        endif()
        string(CONFIGURE "${content}" content @ONLY)
        file(CONFIGURE OUTPUT "${folder}/${header}" CONTENT "${content}" @ONLY)
    endforeach()

    target_include_directories(${target} ${visibility} "${folder}")
endfunction()
