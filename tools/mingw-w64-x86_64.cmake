# Cross-building for 64-bit Windows on Debian with mingw-w64, its compilers with POSIX threads
# (std::thread and std::mutex need them; the win32-threads ones have neither). Libraries are
# looked for in the mingw-w64 sysroot and in ZEDRA_WINDOWS_PREFIX, where tools/windows-libs puts
# what it cross-builds; programs (the compiler's helpers, wine) are the build host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(zedra_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zedra_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zedra_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${zedra_mingw}-windres)
set(CMAKE_AR ${zedra_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${zedra_mingw}-gcc-ranlib-posix CACHE FILEPATH "")
# Programs built here are started through wine: CMake's try_run and the tests' discovery of
# GoogleTest cases (gtest_discover_tests) need that.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

set(CMAKE_FIND_ROOT_PATH /usr/${zedra_mingw})
if(DEFINED ENV{ZEDRA_WINDOWS_PREFIX})
  list(PREPEND CMAKE_FIND_ROOT_PATH $ENV{ZEDRA_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
