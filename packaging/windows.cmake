# What the Windows release holds: tavrelin.exe, a README and the licence as CRLF text files.
set(packaged ${CMAKE_CURRENT_BINARY_DIR}/packaging)

configure_file(${CMAKE_CURRENT_LIST_DIR}/README-windows.txt ${packaged}/README.txt @ONLY NEWLINE_STYLE CRLF)

# The licence is the MIT text in the Debian copyright file, kept in one place:
# its indented paragraph, unindented, with " ." lines as blank lines.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/copyright copyright_lines)
set(licence "")
set(in_licence FALSE)
foreach(line IN LISTS copyright_lines)
  if(line MATCHES "^Copyright: (.*)$")
    set(holder "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "License: MIT")
    set(in_licence TRUE)
  elseif(in_licence AND line MATCHES "^ (.*)$")
    if(CMAKE_MATCH_1 STREQUAL ".")
      string(APPEND licence "\n")
    else()
      string(APPEND licence "${CMAKE_MATCH_1}\n")
    endif()
  else()
    set(in_licence FALSE)
  endif()
endforeach()
if(NOT holder OR licence STREQUAL "")
  message(FATAL_ERROR "no MIT licence text in packaging/copyright")
endif()
file(CONFIGURE OUTPUT ${packaged}/LICENSE.txt
  CONTENT "MIT License\n\nCopyright (c) ${holder}\n\n${licence}" NEWLINE_STYLE CRLF)

install(TARGETS tavrelin RUNTIME DESTINATION .)
install(FILES ${packaged}/README.txt ${packaged}/LICENSE.txt DESTINATION .)

# packaging/release zips these with packaging/make-zip, not CPack: CPack's ZIP
# records the builder's user and group ids in every entry.
