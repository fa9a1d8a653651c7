# Installation and the Debian package.
#
#   <prefix>/bin/movendo                        the resident program
#   <prefix>/lib/movendo/                       what it starts or loads: movendo-player,
#                                               the sound module movendo-sound, the
#                                               player's web module movendo-web, and
#                                               further helper programs (movendo_install_helper)
#   <prefix>/share/movendo/Data, Hilfe          the data directory ("../share/movendo"
#                                               beside the program)
#   <prefix>/share/applications, metainfo, icons/hicolor, man/man1, doc/movendo
#                                               (examples/SettingsA.ini: a machine-wide policy)
#
# The programs find each other and the data relative to their own place, so
# the prefix is free; the package uses /usr.
include(GNUInstallDirs)

# Not CMAKE_INSTALL_LIBDIR: the programs look in "../lib/movendo" beside
# themselves, whatever the system's library folder is called.
set(MOVENDO_INSTALL_PKGLIBDIR lib/movendo)
set(MOVENDO_APP_ID de.arkwell.Movendo)
set(_pkg ${PROJECT_SOURCE_DIR}/packaging/linux)

install(TARGETS movendo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS movendo-sound LIBRARY DESTINATION ${MOVENDO_INSTALL_PKGLIBDIR})
if(TARGET movendo-web)
  install(TARGETS movendo-web LIBRARY DESTINATION ${MOVENDO_INSTALL_PKGLIBDIR})
endif()

# movendo_install_helper(<target>): a program of our own that the resident
# program starts (it finds it with FindHelperProgram). The player is one; a
# new helper adds its own line below.
function(movendo_install_helper target)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${MOVENDO_INSTALL_PKGLIBDIR})
  endif()
endfunction()
movendo_install_helper(movendo-player)
movendo_install_helper(movendo-net)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Data ${PROJECT_SOURCE_DIR}/data/Hilfe
  DESTINATION ${CMAKE_INSTALL_DATADIR}/movendo)

install(FILES ${_pkg}/${MOVENDO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${MOVENDO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size 16 22 24 32 48 64 128 256 512)
  install(FILES ${_pkg}/icons/movendo-${_size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps RENAME movendo.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/images/app_icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME movendo.svg)

# The manual page and the Debian change log go in compressed, without a time
# stamp, as Debian's packages have them.
find_program(MOVENDO_GZIP gzip REQUIRED)
set(_gz ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${_gz}/movendo.1.gz ${_gz}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_gz}
  COMMAND ${MOVENDO_GZIP} -9nc ${_pkg}/movendo.1 > ${_gz}/movendo.1.gz
  COMMAND ${MOVENDO_GZIP} -9nc ${_pkg}/changelog.Debian > ${_gz}/changelog.Debian.gz
  DEPENDS ${_pkg}/movendo.1 ${_pkg}/changelog.Debian
  VERBATIM)
add_custom_target(movendo_packaging_files ALL DEPENDS ${_gz}/movendo.1.gz ${_gz}/changelog.Debian.gz)
install(FILES ${_gz}/movendo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg}/copyright ${_gz}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/movendo)
# A commented machine-wide policy for administrators (its place is /etc/xdg/Arkwell/Movendo/).
install(FILES ${_pkg}/examples/SettingsA.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/movendo/examples)

# The Debian package (make package). Its library dependencies come from
# dpkg-shlibdeps; listed by hand is only what the programs load at run time
# without linking it: Qt's platform plugins and its SVG icon engine, the
# trust store the update helper checks the server's certificate against, and
# the Secret Service library QtKeychain loads for the proxy password. A
# secret store itself is the desktop's (suggested).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME movendo)
set(CPACK_PACKAGE_VENDOR Arkwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Arkwell <movendo@arkwell.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.arkwell.de/movendo/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libsqlite3-0, ca-certificates, libsecret-1-0")
# The desktop's opener for help, web pages and the downloaded installer
# (without it Movendo says so and offers the file's folder).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n, xdg-utils | libglib2.0-bin")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring | keepassxc | kwalletmanager")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "short guided exercises for people who work at a screen")
# CPack puts the summary first and indents the lines below.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Movendo interrupts screen work at regular times with short guided
exercises. It waits as a dumbbell icon in the notification area and counts
down to the next exercise; the countdown stands still while the computer is
idle. Exercises can also start at fixed times of day or by hand: active
pauses, eye relaxing, relaxation vitalizers with music and fitness tips.
The user interface is German.")
include(CPack)
