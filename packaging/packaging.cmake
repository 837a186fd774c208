# Installing the game, and the Debian package built from the same tree.
include(GNUInstallDirs)

# Games go to <prefix>/games, as Debian and the FHS place them.
set(TAVRELIN_INSTALL_GAMESDIR "games" CACHE STRING "Where the game binary goes, under the prefix")

set(packaged ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrelin.6 ${packaged}/tavrelin.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian ${packaged}/changelog.Debian @ONLY)

# Debian wants manual pages and changelogs compressed with gzip -9n.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${packaged}/tavrelin.6.gz
  COMMAND ${GZIP} -9nc ${packaged}/tavrelin.6 > ${packaged}/tavrelin.6.gz
  DEPENDS ${packaged}/tavrelin.6 VERBATIM)
add_custom_command(OUTPUT ${packaged}/changelog.Debian.gz
  COMMAND ${GZIP} -9nc ${packaged}/changelog.Debian > ${packaged}/changelog.Debian.gz
  DEPENDS ${packaged}/changelog.Debian VERBATIM)
add_custom_target(tavrelin_docs ALL DEPENDS ${packaged}/tavrelin.6.gz ${packaged}/changelog.Debian.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS tavrelin RUNTIME DESTINATION ${TAVRELIN_INSTALL_GAMESDIR})
install(FILES ${packaged}/tavrelin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The version has no Debian revision (a native package), so the name is changelog.gz.
install(FILES ${packaged}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog.gz)

# On the desktop: the menu entry, its icon and what software centres show.
set(TAVRELIN_APP_ID org.tavrelin.Tavrelin)

# The software centre's release is the one version, dated by the newest entry
# of the changelog: its trailer line " -- Name <address>  Tue, 15 Dec 2026 ...".
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian changelog_trailers REGEX "^ -- ")
list(POP_FRONT changelog_trailers newest_trailer)
if(NOT newest_trailer MATCHES "^ -- [^<]+ <[^>]+>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog.Debian: no date in the newest entry's trailer line: '${newest_trailer}'")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_month_name ${CMAKE_MATCH_2})
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${release_month_name}" release_month)
if(release_month EQUAL -1)
  message(FATAL_ERROR "packaging/changelog.Debian: '${release_month_name}' in the newest entry is not a month")
endif()
math(EXPR release_month "${release_month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" release_month "${release_month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" release_day "${release_day}")
set(TAVRELIN_RELEASE_DATE "${release_year}-${release_month}-${release_day}")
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

set(CPACK_PACKAGE_NAME tavrelin)
set(CPACK_PACKAGE_VERSION ${TAVRELIN_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tavrelin developers")
set(CPACK_PACKAGE_CONTACT "Tavrelin developers <developers@tavrelin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding fifteen-puzzle for the terminal")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary first and indents these lines itself.
set(CPACK_PACKAGE_DESCRIPTION "Tavrelin is the classic fifteen-puzzle on a framed 4x4 board: slide the
numbered tiles into the gap with the keys i, k, j and l until they read 1 to
15 in order. It counts your moves, deals only solvable games, and asks
whether to play again when you win.

Its texts are Chinese. It writes GBK on GBK consoles and converts to UTF-8 in
UTF-8 locales, measuring how wide the terminal draws box-drawing characters
so that the board stays aligned.")
include(CPack)
