# Run when installing: writes the menu entry with the game's path under the prefix installed to, and installs it.
#
# The entry starts the game by its absolute path, because a game under a prefix
# such as ~/.local is not on the PATH. The prefix is only known now: the one
# given to cmake --install, else the configured one (/usr in the Debian package). Set by the
# install rule: tavrelin_desktop_template, tavrelin_desktop_entry (where the
# entry is written), tavrelin_games_dir and tavrelin_applications_dir (both
# under the prefix).

# A relative prefix is taken from the folder cmake --install runs in, as the
# files are; a games folder given as an absolute path stands on its own.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  cmake_path(ABSOLUTE_PATH prefix BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endif()
cmake_path(APPEND prefix "${tavrelin_games_dir}" tavrelin OUTPUT_VARIABLE game)
if(game MATCHES "\n")
  message(FATAL_ERROR "a menu entry cannot name a game whose path holds a line break: ${game}")
endif()

# Exec's rules: % starts a field code, so it is doubled; a path with any
# character a shell would read (a space, a quote, $...) goes in double quotes,
# with \ " ` and $ escaped by a backslash; then every backslash is doubled
# again, as in any string value of the file.
set(exec "${game}")
string(REPLACE "%" "%%" exec "${exec}")
if(NOT exec MATCHES "^[A-Za-z0-9/._+%-]+$")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  set(exec "\"${exec}\"")
endif()

set(TAVRELIN_DESKTOP_EXEC "${exec}")
configure_file("${tavrelin_desktop_template}" "${tavrelin_desktop_entry}" @ONLY)
cmake_path(APPEND CMAKE_INSTALL_PREFIX "${tavrelin_applications_dir}" OUTPUT_VARIABLE applications)
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${tavrelin_desktop_entry}")
