# Include folders that hold only the headers a library may use.
#
# Every include is written from the repository's root ("platform/forms/Form.h"), so the root as
# an include folder would let any file reach any header of any layer. Instead each library gets a
# folder in the build tree that holds links to exactly the headers named for it, at their paths
# from the root; what is not named there is not found, and a file that reaches past the layer
# below does not build.
#
#     zivo_header_view(<target> <PUBLIC|PRIVATE|INTERFACE> <header or glob>...)
#
# Headers and globs are paths from the repository's root; a glob matches the headers of one
# folder, not those of the folders inside it. Where the file system has no symbolic links the
# headers are copied, and copied again when one of them changes.

function(zivo_header_view target visibility)
    string(TOLOWER "${visibility}" scope)
    set(folder "${CMAKE_BINARY_DIR}/include/${target}.${scope}")

    set(headers)
    foreach(pattern IN LISTS ARGN)
        file(GLOB matches RELATIVE "${CMAKE_SOURCE_DIR}" CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/${pattern}")
        if(NOT matches)
            message(FATAL_ERROR "zivo_header_view(${target}): no header matches ${pattern}")
        endif()
        list(APPEND headers ${matches})
    endforeach()

    # A header that left the view leaves the folder.
    file(GLOB_RECURSE present RELATIVE "${folder}" LIST_DIRECTORIES false "${folder}/*")
    foreach(header IN LISTS present)
        if(NOT header IN_LIST headers)
            file(REMOVE "${folder}/${header}")
        endif()
    endforeach()
    foreach(header IN LISTS headers)
        get_filename_component(parent "${folder}/${header}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        if(NOT IS_SYMLINK "${folder}/${header}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${header}" "${folder}/${header}"
                 SYMBOLIC COPY_ON_ERROR)
            if(NOT IS_SYMLINK "${folder}/${header}")
                set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                             "${CMAKE_SOURCE_DIR}/${header}")
            endif()
        endif()
    endforeach()

    target_include_directories(${target} ${visibility} "${folder}")
endfunction()
