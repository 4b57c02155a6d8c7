# What `cmake --install` puts where the desktop looks for it: the executable, and on free
# desktops the menu entry, the icon theme's icons, the AppStream description and the manual page.
include(GNUInstallDirs)

install(TARGETS zivo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    set(data ${CMAKE_SOURCE_DIR}/data)
    install(FILES ${data}/zivo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${data}/org.example.zivo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY ${data}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
            FILES_MATCHING PATTERN "*.png")
    install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # Manual pages are installed compressed, as Debian's policy asks; -n leaves the name and
    # time out of the archive, so the same page always gives the same file.
    find_program(ZIVO_GZIP gzip)
    if(ZIVO_GZIP)
        set(manual ${CMAKE_BINARY_DIR}/data/zivo.6.gz)
        add_custom_command(OUTPUT ${manual}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
            COMMAND ${ZIVO_GZIP} -9n -c ${data}/zivo.6 > ${manual}
            DEPENDS ${data}/zivo.6
            COMMENT "Compressing the manual page")
        add_custom_target(zivo_manual ALL DEPENDS ${manual})
    else()
        set(manual ${data}/zivo.6)
    endif()
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
