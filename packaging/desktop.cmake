# SPDX-FileCopyrightText: 2026 Seed 814351b9 maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Menu entry, icons, AppStream metadata and manual page of one program, from
# the files beside its sources: icons/<program>.svg and linux/<program>.*.

# The project has no public address yet. The reserved example.org domain keeps
# a package built before then from pointing at anybody's real site; set the
# real address here once, before the first public release, because the
# AppStream ids are meant never to change after it.
set(KT_APPSTREAM_ID_PREFIX "org.example")
set(KT_HOMEPAGE_URL "https://example.org/kelvane-tobrin")
# Where the repository's docs/ folder is served, for the screenshots.
set(KT_SCREENSHOT_BASE_URL "${KT_HOMEPAGE_URL}")

# The top entry of the package changelog is the release: its version must be
# the project's, and its date dates the manual pages and the metadata.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/changelog" kt_changelog_head LIMIT_COUNT 1)
if(NOT kt_changelog_head MATCHES "^kelvane \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog: the first line names no version")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog starts at ${CMAKE_MATCH_1} but the project is "
    "at ${PROJECT_VERSION}: its top entry must be the release being made")
endif()
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/changelog" kt_changelog_trailer
  REGEX "^ -- " LIMIT_COUNT 1)
set(kt_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(kt_changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  list(FIND kt_months "${CMAKE_MATCH_2}" kt_month)
endif()
if(NOT DEFINED kt_month OR kt_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: the first entry has no date like 'Tue, 22 Dec 2026'")
endif()
math(EXPR kt_month "${kt_month} + 1")
# ISO 8601, as AppStream wants: two digits for month and day.
set(KT_RELEASE_DATE "${CMAKE_MATCH_3}-0${kt_month}-0${CMAKE_MATCH_1}")
string(REGEX REPLACE "-0([0-9][0-9])" "-\\1" KT_RELEASE_DATE "${KT_RELEASE_DATE}")

find_program(KT_RSVG_CONVERT rsvg-convert)
find_program(KT_GZIP gzip REQUIRED)
# The sizes menus, launchers and software centres ask for.
set(KT_ICON_SIZES 16 22 24 32 48 64 128 256)

function(kt_install_desktop_files program)
  set(src "${CMAKE_CURRENT_SOURCE_DIR}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/linux")
  set(KT_APPSTREAM_ID "${KT_APPSTREAM_ID_PREFIX}.${program}")
  set(svg "${src}/icons/${program}.svg")

  install(FILES "${src}/linux/${program}.desktop"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  configure_file("${src}/linux/${program}.metainfo.xml.in"
    "${out}/${KT_APPSTREAM_ID}.metainfo.xml" @ONLY)
  install(FILES "${out}/${KT_APPSTREAM_ID}.metainfo.xml"
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # Debian wants manual pages compressed, without a time stamp (-n).
  configure_file("${src}/linux/${program}.1.in" "${out}/${program}.1" @ONLY)
  add_custom_command(OUTPUT "${out}/${program}.1.gz"
    COMMAND sh -c "'${KT_GZIP}' -9n -c '${out}/${program}.1' > '${out}/${program}.1.gz'"
    DEPENDS "${out}/${program}.1" VERBATIM)
  set(generated "${out}/${program}.1.gz")
  install(FILES "${out}/${program}.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  install(FILES "${svg}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(KT_RSVG_CONVERT)
    foreach(size IN LISTS KT_ICON_SIZES)
      set(png "${out}/icons/${size}x${size}/${program}.png")
      add_custom_command(OUTPUT "${png}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${out}/icons/${size}x${size}"
        COMMAND "${KT_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${svg}"
        DEPENDS "${svg}" VERBATIM)
      list(APPEND generated "${png}")
      install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  else()
    message(STATUS "rsvg-convert not found: ${program} gets its scalable icon only "
      "(scripts/deps.sh --package installs it)")
  endif()
  add_custom_target(${program}_desktop_files ALL DEPENDS ${generated})
endfunction()
