# Cross-compiles Oche for 32-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-i686-posix). The posix-thread compilers, because GoogleTest
# needs the C++ threading library that the win32-thread ones lack.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The whole C and C++ run-time linked in, winpthreads included: the programs
# then import only KERNEL32.dll and msvcrt.dll, which every Windows has. A
# DLL missing at run time shows under wine as nothing but exit code 53.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
