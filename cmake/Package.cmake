# The Debian package of what cmake/Install.cmake installs. scripts/build-package.sh makes it: a
# build folder of its own for /usr with the executable in /usr/games, Debian's compiler flags,
# and the time of the last commit for every file, so that one commit always gives the same file.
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
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
# The package holds what this build folder was configured to install, where it expects it.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # xz keeps no time stamp (gzip's header would), and is what Debian's own packages use.
    set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
    # The libraries come from dpkg-shlibdeps. Qt's X11 platform plugin is loaded at run time,
    # so no library dependency names it; it is part of libqt6gui6, which the executable links.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # The Japanese texts need the gothic face; the About box also uses the mincho face and a
    # Latin serif, which other fonts can stand in for.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-mincho, fonts-liberation")
endif()

include(CPack)
