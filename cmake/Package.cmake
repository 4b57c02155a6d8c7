# `cpack` (or `cmake --build build --target package`) makes a Debian package of what
# cmake/Install.cmake installs, under /usr.
set(CPACK_PACKAGE_NAME zivo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zivo maintainers")
set(CPACK_PACKAGE_CONTACT "zivo maintainers <maintainers@users.noreply.c-seed-aae6e820.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the ninjas that line up on the taskbar")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A small counting quiz with a Japanese interface. A ninja stands on the top edge\n"
    "of the taskbar and a scroll hangs above him; every window is cut to the outline\n"
    "of its pixel-art picture. Ten ninjas line up, a countdown runs, and the scroll\n"
    "asks how many of one kind stood there. Ten right answers earn the level's\n"
    "certificate.")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The libraries come from dpkg-shlibdeps. Qt's X11 platform plugin is loaded at run time,
    # so no library dependency names it; it is part of libqt6gui6, which the executable links.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The Japanese texts need the gothic face; the About box also uses the mincho face and a
    # Latin serif, which other fonts can stand in for.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-mincho, fonts-liberation")
endif()

include(CPack)
