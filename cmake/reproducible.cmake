# Release builds that come out byte for byte the same from any folder, at any time.
option(TAVRELIN_REPRODUCIBLE "Build the release artifacts: no build path, times from SOURCE_DATE_EPOCH" OFF)
if(NOT TAVRELIN_REPRODUCIBLE)
  return()
endif()

# __FILE__ and debug info name files relative to the source and build folders.
# GCC tries the last map first: the build folder may sit inside the sources.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()

# The linker and strip write SOURCE_DATE_EPOCH into the PE header's time stamp;
# without it they take the clock.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TAVRELIN_REPRODUCIBLE needs SOURCE_DATE_EPOCH in the environment (packaging/release sets it)")
endif()
