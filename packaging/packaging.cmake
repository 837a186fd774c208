# Installing the game: the binary, its manual page and the desktop files (debian/ packages them).
include(GNUInstallDirs)

# Games go to <prefix>/games, as Debian and the FHS place them.
set(TAVRELIN_INSTALL_GAMESDIR "games" CACHE STRING "Where the game binary goes, under the prefix")

set(packaged ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The release is the one version, dated by the newest entry of the game's
# changelog, its first heading "## 1.0 (2026-12-15)": the manual page and the
# software centre's metadata carry that date.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md changelog_headings REGEX "^## ")
list(POP_FRONT changelog_headings newest_heading)
if(NOT newest_heading MATCHES "^## ([0-9.]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md: the newest heading is not '## VERSION (YYYY-MM-DD)': '${newest_heading}'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL TAVRELIN_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest entry is ${CMAKE_MATCH_1}, the project is ${TAVRELIN_VERSION}")
endif()
set(TAVRELIN_RELEASE_DATE ${CMAKE_MATCH_2})

configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrelin.6 ${packaged}/tavrelin.6 @ONLY)

# Manual pages are compressed with gzip -9n, as Debian wants them.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${packaged}/tavrelin.6.gz
  COMMAND ${GZIP} -9nc ${packaged}/tavrelin.6 > ${packaged}/tavrelin.6.gz
  DEPENDS ${packaged}/tavrelin.6 VERBATIM)
add_custom_target(tavrelin_docs ALL DEPENDS ${packaged}/tavrelin.6.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS tavrelin RUNTIME DESTINATION ${TAVRELIN_INSTALL_GAMESDIR})
install(FILES ${packaged}/tavrelin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# On the desktop: the menu entry, its icon and what software centres show.
set(TAVRELIN_APP_ID org.tavrelin.Tavrelin)

configure_file(${CMAKE_CURRENT_LIST_DIR}/${TAVRELIN_APP_ID}.metainfo.xml.in ${packaged}/${TAVRELIN_APP_ID}.metainfo.xml
  @ONLY)

install(FILES ${packaged}/${TAVRELIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tavrelin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The entry names the game by its path under the prefix installed to, which is
# only known when installing: desktop-entry.cmake writes it then.
install(CODE "
  set(tavrelin_desktop_template [[${CMAKE_CURRENT_LIST_DIR}/${TAVRELIN_APP_ID}.desktop.in]])
  set(tavrelin_desktop_entry [[${packaged}/installed/${TAVRELIN_APP_ID}.desktop]])
  set(tavrelin_games_dir [[${TAVRELIN_INSTALL_GAMESDIR}]])
  set(tavrelin_applications_dir [[${CMAKE_INSTALL_DATADIR}/applications]])
  include([[${CMAKE_CURRENT_LIST_DIR}/desktop-entry.cmake]])
")
