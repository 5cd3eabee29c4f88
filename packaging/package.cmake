# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package, made by CPack's DEB generator: ./package.sh.
# One package holds both programs: they are released together from one tree at
# one version, need the same libraries, and are too small to be worth choosing
# between.

set(KT_PACKAGE_MAINTAINER "Kelvane and Tobrin maintainers <maintainers@example.org>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek rich text editor and exercise form")
# Debian wants the description in English; the Greek texts are in the menu
# entries and the AppStream metadata, which software centres show instead.
set(CPACK_PACKAGE_DESCRIPTION [[
Two small desktop programs with Greek user interfaces.
.
Kelvane is a single-window rich text editor: open a plain text file,
format the selection, cut, copy and paste, find, and save the text back.
.
Tobrin is an exercise form without a title bar: set the whole font of a
text box, compose a date from three scroll bars and watch a clock.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon engine as a plugin, which dpkg-shlibdeps cannot see;
# without it Kelvane's window icon falls back to its 32 x 32 picture.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libqt6svg6)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(kt_doc "${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" DESTINATION "${kt_doc}")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
  COMMAND sh -c "'${KT_GZIP}' -9n -c '${CMAKE_CURRENT_LIST_DIR}/changelog' > '${CMAKE_BINARY_DIR}/packaging/changelog.gz'"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/changelog" VERBATIM)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging")
add_custom_target(kt_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/packaging/changelog.gz" DESTINATION "${kt_doc}")

include(CPack)
