# The compiler and linker flags Debian builds its packages with
# (dpkg-buildflags, every hardening feature on: fortified functions, stack
# protector, read-only relocations bound at start), so the programs in the
# package are hardened as a distribution's own are. The sanitizer build
# keeps its own flags, a cross-build its toolchain's, and an unoptimised
# debug build goes without (fortified functions need the optimiser).

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT ORVANTA_SANITIZE
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags_${kind}
      OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_CXX_FLAGS " ${flags_CPPFLAGS} ${flags_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${flags_LDFLAGS}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${flags_LDFLAGS}")
endif()
