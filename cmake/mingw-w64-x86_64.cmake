# Cross-builds for 64-bit Windows with Debian's mingw-w64. The -posix compilers
# give std::thread and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORVANTA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORVANTA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANTA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANTA_MINGW_TRIPLET}-windres)

# Libraries cross-built for the program (GoogleTest, TagLib) are installed
# into the prefix ORVANTA_WINDOWS_DEPS, Qt into ORVANTA_WINDOWS_QT; paths
# found there are used as they are, and pkg-config looks there alone, never
# at the build machine's own. The checks that try_compile makes read this
# file again, in the same process but without the prefix; they must not undo
# the pkg-config setting.
set(CMAKE_FIND_ROOT_PATH /usr/${ORVANTA_MINGW_TRIPLET} ${ORVANTA_WINDOWS_DEPS} ${ORVANTA_WINDOWS_QT})
if(ORVANTA_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${ORVANTA_WINDOWS_DEPS}/lib/pkgconfig")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run under Wine on the build machine; the C and C++ run-time
# libraries are linked in so that no DLL has to be found next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
