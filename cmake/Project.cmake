# Build conventions shared by every folder.
#
# Three trees are configured from this one source tree:
#   native  - the platform-free core, host clang, AddressSanitizer + UBSan, libFuzzer targets
#   win32   - i686-w64-mingw32: the 32-bit deliverables and their tests (run under Wine)
#   win64   - x86_64-w64-mingw32: the 64-bit deliverables and their tests (run under Wine)

if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PL_WIN64 ON)
    set(PL_TREE win64)
  else()
    set(PL_WIN32 ON)
    set(PL_TREE win32)
  endif()
else()
  set(PL_NATIVE ON)
  set(PL_TREE native)
endif()

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# Flags every target of this tree gets.
add_library(pl_options INTERFACE)
target_include_directories(pl_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(pl_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(WIN32)
  # XP is the oldest system served: anything newer is looked up at run time.
  # The Windows and MSHTML headers are too large for GCC's column tracking, which then prints a note per
  # file about this warning; the native clang build keeps it.
  target_compile_options(pl_options INTERFACE -Wno-misleading-indentation)
  target_compile_definitions(pl_options INTERFACE
    _WIN32_WINNT=0x0501 WINVER=0x0501 _WIN32_IE=0x0600 UNICODE _UNICODE NOMINMAX STRICT)
  # Everything static: hook libraries are loaded into other programs whose DLL search path
  # does not include our folder, so no libstdc++, libgcc or winpthread DLL may be needed.
  target_link_options(pl_options INTERFACE -static -static-libgcc -static-libstdc++)
  if(PL_WIN32)
    target_link_options(pl_options INTERFACE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
  endif()
else()
  set(PL_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(pl_options INTERFACE ${PL_SANITIZE} -g)
  target_link_options(pl_options INTERFACE ${PL_SANITIZE})
endif()

# --- GoogleTest, compiled by this tree's own compiler from Debian's sources -------------------
set(PL_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${PL_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  if(TARGET ${lib})
    target_compile_options(${lib} PRIVATE -w)
    if(PL_NATIVE)
      target_compile_options(${lib} PRIVATE ${PL_SANITIZE})
    endif()
  endif()
endforeach()
include(GoogleTest)

# Every Windows program and library links the XP import shims (common/xpcompat).
function(pl_link_xpcompat name)
  if(WIN32)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:pl_xpcompat>)
  endif()
endfunction()

# pl_core_library(name SOURCES ... [LIBS ...])
#   Platform-free code: no windows.h. Built in all three trees.
function(pl_core_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC pl_options ${A_LIBS})
endfunction()

# pl_win_library(name SOURCES ... [LIBS ...])  - Windows-only static library.
function(pl_win_library name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC pl_options ${A_LIBS})
endfunction()

# pl_test(name SOURCES ... [LIBS ...] [LOCKS ...] [TIMEOUT seconds] [WIN_ONLY] [NO_MAIN] [SERIAL]
#         [PRIVATE_USER_KEY])
#   A GoogleTest program; each test case becomes one ctest test.
#   LOCKS names desktop-wide state the tests touch, so ctest never runs two users of it at once:
#     desktop   - foreground, focus, global hooks, windows found by class or title
#     clipboard - the clipboard
#     registry  - the product's keys as other processes see them: a test that shares HKEY_CURRENT_USER's
#                 with a peer (others take PRIVATE_USER_KEY instead), or that writes the machine's
#     machine-key - the product's key of HKEY_LOCAL_MACHINE (the installed version, the machine's user
#                 id and addresses): the tests that write it and those whose code under test reads it
#     settings  - "settings.ini" beside the test programs, which the engine reads
#     classes-<server> - the registration of one COM server in HKEY_CLASSES_ROOT (its tests register
#                 and remove it)
#     userdata  - files in the per-user data folder
#     logger    - a window of class "PLLOGGER" (log records of every process go to it)
#     office    - the Office doubles' program ids, their running object table entries and the release's
#                 registry values
#   SERIAL runs each test alone: for tests that watch what every process of the desktop sends (the log
#   viewer lists the records of all tests running beside it), and for tests that type with simulated
#   keys, which go to whatever window is in the foreground, and a window of any other test may be.
#   PRIVATE_USER_KEY gives each test process its own HKEY_CURRENT_USER (testing/support/PrivateUserKey.h):
#   for tests whose registry work stays in their own process, which then need no registry lock.
function(pl_test name)
  cmake_parse_arguments(A "WIN_ONLY;NO_MAIN;SERIAL;PRIVATE_USER_KEY" "TIMEOUT" "SOURCES;LIBS;LOCKS" ${ARGN})
  if(A_WIN_ONLY AND NOT WIN32)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  pl_link_xpcompat(${name})
  if(A_PRIVATE_USER_KEY AND WIN32)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testing/support/PrivateUserKey.cpp)
    target_link_libraries(${name} PRIVATE shlwapi advapi32)
  endif()
  if(A_NO_MAIN)
    target_link_libraries(${name} PRIVATE pl_options ${A_LIBS} gmock)
  else()
    target_link_libraries(${name} PRIVATE pl_options ${A_LIBS} gmock gtest_main)
  endif()
  set(props TIMEOUT ${A_TIMEOUT} LABELS ${PL_TREE})
  if(A_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${PL_TREE}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 90
    TEST_LIST ${name}_TESTS
    PROPERTIES ${props})
  if(A_LOCKS)
    # RESOURCE_LOCK is a list, which gtest_discover_tests's PROPERTIES cannot carry: set it once the
    # tests are discovered.
    set(lock_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_locks.cmake)
    file(WRITE ${lock_file}
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES RESOURCE_LOCK \"${A_LOCKS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lock_file})
  endif()
endfunction()

# pl_fuzz(name SOURCES ... [LIBS ...] [SECONDS n])
#   A libFuzzer target (native tree only) that ctest runs for a bounded time.
function(pl_fuzz name)
  if(NOT PL_NATIVE OR NOT PL_HAVE_FUZZER)
    return()
  endif()
  cmake_parse_arguments(A "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SECONDS)
    set(A_SECONDS 15)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE pl_options ${A_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name})
  set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
  add_test(NAME native.fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            ${PROJECT_SOURCE_DIR}/tools/run-fuzzer.sh $<TARGET_FILE:${name}> ${A_SECONDS} ${work} ${corpus})
  set_tests_properties(native.fuzz.${name} PROPERTIES TIMEOUT 300 LABELS "native;fuzz")
endfunction()

# pl_deliverable(name OUTPUT file TYPE EXE|GUI_EXE|DLL SOURCES ... [LIBS ...] [DEF file] [HOOK])
#   One of the shipped programs or libraries, with its final file name. Tests use the build's own file in
#   bin/, debug information and all; what ships is ship/<file>, stripped, which names its debug file
#   debug/<file>.debug (kept in this build folder, for symbolised crash reports) by a gnu-debuglink.
#   `cmake --install` lays the shipped files out (tools/install.sh).
#   HOOK: a library that the system maps into other programs. It is linked with the win32 thread-model
#   runtime, so that nothing but its DllMain runs there at attach: the posix one brings winpthreads, whose
#   TLS callback adds a vectored exception handler and sees every thread of the host. It is also linked
#   small, since every process of the desktop maps it: sections nothing uses are dropped, and the C++
#   runtime's default terminate handler, which only writes the exception's demangled name to a stderr
#   that a GUI host does not have before it aborts, is abort itself, so the demangler (a fifth of the
#   library) stays out.
function(pl_deliverable name)
  cmake_parse_arguments(A "HOOK" "OUTPUT;TYPE;DEF" "SOURCES;LIBS" ${ARGN})
  if(A_TYPE STREQUAL "DLL")
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
    if(A_DEF)
      target_sources(${name} PRIVATE ${A_DEF})
    endif()
  else()
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -municode)
    if(A_TYPE STREQUAL "GUI_EXE")
      set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
  endif()
  if(A_HOOK)
    find_program(PL_WIN32_THREADS_CXX_PATH ${PL_WIN32_THREADS_CXX})
    if(NOT PL_WIN32_THREADS_CXX_PATH)
      message(FATAL_ERROR "${PL_WIN32_THREADS_CXX} not found: tools/setup.sh installs it for the hook libraries")
    endif()
    set_target_properties(${name} PROPERTIES
      CXX_LINKER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/link-with-win32-threads.sh;${PL_WIN32_THREADS_CXX_PATH}")
    # i686 symbols carry the leading underscore of the C names.
    if(PL_WIN64)
      set(c_prefix "")
    else()
      set(c_prefix "_")
    endif()
    target_link_options(${name} PRIVATE -Wl,--gc-sections
      "-Wl,--defsym,${c_prefix}_ZN9__gnu_cxx27__verbose_terminate_handlerEv=${c_prefix}abort")
  endif()
  pl_link_xpcompat(${name})
  get_filename_component(base ${A_OUTPUT} NAME_WE)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${base})
  target_link_libraries(${name} PRIVATE pl_options ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY PL_DELIVERABLES ${name})
  if(A_HOOK)
    set_property(GLOBAL APPEND PROPERTY PL_HOOK_DELIVERABLES ${name})
  endif()

  set(ship ${CMAKE_BINARY_DIR}/ship)
  set(debug ${CMAKE_BINARY_DIR}/debug)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ship} ${debug}
    COMMAND ${PL_OBJCOPY} --only-keep-debug $<TARGET_FILE:${name}> ${debug}/${A_OUTPUT}.debug
    COMMAND ${PL_OBJCOPY} --strip-all --add-gnu-debuglink=${debug}/${A_OUTPUT}.debug
            $<TARGET_FILE:${name}> ${ship}/${A_OUTPUT}
    COMMENT "Stripping ${A_OUTPUT}"
    VERBATIM)
  install(PROGRAMS ${ship}/${A_OUTPUT} DESTINATION .)
endfunction()

# pl_test_module(name TYPE EXE|GUI_EXE|DLL SOURCES ... [LIBS ...] [DEF file] [UNICODE])
#   A helper program or library that tests start or load (a COM server, a target window, a peer).
function(pl_test_module name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(A "UNICODE" "TYPE;DEF" "SOURCES;LIBS" ${ARGN})
  if(A_TYPE STREQUAL "DLL")
    add_library(${name} SHARED ${A_SOURCES} ${A_DEF})
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    add_executable(${name} ${A_SOURCES})
    if(A_UNICODE)
      target_link_options(${name} PRIVATE -municode)
    endif()
    if(A_TYPE STREQUAL "GUI_EXE")
      set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
  endif()
  pl_link_xpcompat(${name})
  target_link_libraries(${name} PRIVATE pl_options ${A_LIBS})
endfunction()

# pl_typelib(target IDL file [NAME base])
#   Compiles an IDL file with widl into a type library, a header and the GUID definitions, and
#   embeds the type library into the target as TYPELIB resource 1.
function(pl_typelib target idl)
  get_filename_component(base ${idl} NAME_WE)
  get_filename_component(idl_abs ${idl} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/idl)
  file(MAKE_DIRECTORY ${out})
  if(PL_WIN64)
    set(stdole_dir /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
    set(widl_arch --win64)
  else()
    set(stdole_dir /usr/lib/i386-linux-gnu/wine/i386-windows)
    set(widl_arch --win32)
  endif()
  set(widl_flags ${widl_arch} -I/usr/include/wine/wine/windows -I${CMAKE_CURRENT_SOURCE_DIR} -L${stdole_dir})
  add_custom_command(
    OUTPUT ${out}/${base}.tlb ${out}/${base}.h ${out}/${base}_i.c
    COMMAND ${PL_WIDL} ${widl_flags} -t -o ${out}/${base}.tlb ${idl_abs}
    COMMAND ${PL_WIDL} ${widl_flags} -h -o ${out}/${base}.h ${idl_abs}
    COMMAND ${PL_WIDL} ${widl_flags} -u -o ${out}/${base}_i.c ${idl_abs}
    DEPENDS ${idl_abs}
    COMMENT "widl ${base}.idl")
  set(rc ${out}/${base}_tlb.rc)
  file(WRITE ${rc} "1 TYPELIB \"${out}/${base}.tlb\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${out}/${base}.tlb)
  target_sources(${target} PRIVATE ${rc} ${out}/${base}_i.c ${out}/${base}.h)
  target_include_directories(${target} PRIVATE ${out})
endfunction()
