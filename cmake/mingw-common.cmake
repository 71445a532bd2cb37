set(CMAKE_C_COMPILER   ${PL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${PL_MINGW_TRIPLE}-windres)
set(PL_WIDL            ${PL_MINGW_TRIPLE}-widl)
set(PL_OBJDUMP         ${PL_MINGW_TRIPLE}-objdump)
set(CMAKE_FIND_ROOT_PATH /usr/${PL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Tests run under Wine; ctest and gtest discovery go through this wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-exec.sh)
set(PL_OBJCOPY         ${PL_MINGW_TRIPLE}-objcopy)
# The hook libraries are linked by the win32 thread-model driver of the same compiler (see
# pl_deliverable's HOOK): its static runtime carries no winpthreads.
set(PL_WIN32_THREADS_CXX ${PL_MINGW_TRIPLE}-g++-win32)
