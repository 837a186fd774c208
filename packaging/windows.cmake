# What the Windows release holds: tavrelin.exe, a README and the licence as CRLF text files.
set(packaged ${CMAKE_CURRENT_BINARY_DIR}/packaging)

configure_file(${CMAKE_CURRENT_LIST_DIR}/README-windows.txt ${packaged}/README.txt @ONLY NEWLINE_STYLE CRLF)
# The licence is the tree's LICENSE, with CRLF line ends.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${packaged}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS tavrelin RUNTIME DESTINATION .)
install(FILES ${packaged}/README.txt ${packaged}/LICENSE.txt DESTINATION .)

# packaging/release zips these with packaging/make-zip, not CPack: CPack's ZIP
# records the builder's user and group ids in every entry.
