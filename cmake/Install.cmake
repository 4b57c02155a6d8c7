# What `cmake --install` puts where the desktop looks for it: the executable, and on free
# desktops the menu entry, the icon theme's icons, the AppStream description, the manual page
# and the documents (licence, changelog, a short README). ZIVO_INSTALL_BINDIR (top CMakeLists.txt)
# says where the executable goes.
# Folders made by the install are 755 whatever the umask, so that a package is the same anywhere.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS zivo RUNTIME DESTINATION ${ZIVO_INSTALL_BINDIR})
if(UNIX AND NOT APPLE AND CMAKE_STRIP)
    # A stripped install (`cmake --install --strip`, and the package) also drops the compiler's
    # and the linker's notes, which say nothing about the program and differ between machines.
    if(IS_ABSOLUTE "${ZIVO_INSTALL_BINDIR}")
        set(executable "\$ENV{DESTDIR}${ZIVO_INSTALL_BINDIR}/zivo")
    else()
        set(executable "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZIVO_INSTALL_BINDIR}/zivo")
    endif()
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"${executable}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

if(UNIX AND NOT APPLE)
    set(data ${CMAKE_SOURCE_DIR}/data)
    set(made ${CMAKE_BINARY_DIR}/data)
    install(FILES ${data}/zivo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${data}/org.example.zivo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY ${data}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
            FILES_MATCHING PATTERN "*.png")

    # The licence in Debian's machine-readable form, its text taken from LICENSE.
    file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
    # The permission and the disclaimer: everything after the copyright line, each line indented
    # by one space and each empty line written as " .".
    string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" licence "${licence}")
    string(REGEX REPLACE "\n+$" "" licence "${licence}")
    string(REPLACE "\n\n" "\n.\n" licence "${licence}")
    string(REPLACE "\n" "\n " ZIVO_LICENSE_TEXT " ${licence}")
    configure_file(${data}/copyright.in ${made}/copyright @ONLY)
    install(FILES ${made}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # Manual page, changelog and README are installed compressed, as Debian's policy asks; -n
    # leaves the name and time out of the archive, so the same text always gives the same file.
    find_program(ZIVO_GZIP gzip)
    set(compressed)
    foreach(entry "data/zivo.6|zivo.6|${CMAKE_INSTALL_MANDIR}/man6"
                  "CHANGELOG|changelog|${CMAKE_INSTALL_DOCDIR}"
                  "data/README.package|README|${CMAKE_INSTALL_DOCDIR}")
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 source)
        list(GET entry 1 name)
        list(GET entry 2 destination)
        if(ZIVO_GZIP)
            add_custom_command(OUTPUT ${made}/${name}.gz
                COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
                COMMAND ${ZIVO_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/${source} > ${made}/${name}.gz
                DEPENDS ${CMAKE_SOURCE_DIR}/${source}
                COMMENT "Compressing ${source}")
            list(APPEND compressed ${made}/${name}.gz)
            install(FILES ${made}/${name}.gz DESTINATION ${destination})
        else()
            install(FILES ${CMAKE_SOURCE_DIR}/${source} DESTINATION ${destination} RENAME ${name})
        endif()
    endforeach()
    add_custom_target(zivo_compressed_documents ALL DEPENDS ${compressed})
endif()
