# How the launcher's own code is compiled and the launcher linked.
#
# The launcher is written in C++ but uses nothing of the C++ runtime: no
# exceptions, no RTTI, no operator new (its heap goes through malloc, behind
# AllocOrDie), no thread-safe local statics (it runs on one thread). So
# nothing of libstdc++ or of the unwinder is linked in: the Windows launchers
# link those libraries statically, which adds only what is used, and the
# POSIX launcher links them as needed, so it needs the C library alone at run
# time. tests/check_lean_launcher.py fails the test run when that slips.
#
# Release and MinSizeRel outputs (what dist packs and the sample runs) are
# optimised across files too (link-time optimisation; the objects keep their
# ordinary code as well, for the unit tests that link the library) and
# stripped; every build links with unused sections removed. Debug and
# RelWithDebInfo builds keep their symbols; RelWithDebInfo is the release
# code with them, for profiling.
#
# Release code is optimised for size where that costs no start-up time: on
# Windows, where the executables have a size budget and lines are read by the
# C library's fgets (-Oz, 512 bytes smaller than -Os on each win64
# executable). On POSIX -Os made the launcher's own line reader take
# twice the instructions (a 10,000-line jvm.cfg 0.75 ms slower, 10,000
# arguments 0.24 ms), so the POSIX launcher, which has no size budget, is
# optimised for speed (-O2, as fast as -O3 and smaller).
#
# The sanitizer build keeps RTTI, which UndefinedBehaviorSanitizer's vptr
# check needs, so it finds what it found before.
#
# On Windows the formatted-output calls go to msvcrt's own printf family, not
# mingw's replacement: libstdc++'s configuration header turns the
# replacement on for every C++ file, so <stdio.h> is read first, with it off,
# and its include guard keeps that choice. The launcher only prints %s, %c,
# %d and %ld, which both families print alike.

if(WIN32)
  # -fno-inline-small-functions: GCC's -Oz still copies small functions into
  # their callers; called instead, the win64 code is 380 bytes smaller (it
  # made the room for the main methods of Java 25).
  set(jlaunch_release_optimisation -Oz -fno-inline-small-functions)
else()
  set(jlaunch_release_optimisation -O2)
endif()

add_library(jlaunch_lean_code INTERFACE)
target_compile_options(jlaunch_lean_code INTERFACE
  -fno-exceptions -fno-threadsafe-statics -ffunction-sections -fdata-sections
  $<$<CONFIG:Release,MinSizeRel,RelWithDebInfo>:${jlaunch_release_optimisation}>
  $<$<CONFIG:Release,MinSizeRel>:-flto=auto -ffat-lto-objects>)
if(NOT JLAUNCH_SANITIZE)
  target_compile_options(jlaunch_lean_code INTERFACE -fno-rtti)
endif()
if(WIN32)
  target_compile_definitions(jlaunch_lean_code INTERFACE __USE_MINGW_ANSI_STDIO=0)
  target_compile_options(jlaunch_lean_code INTERFACE -include stdio.h)
endif()
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit Windows unwinds by the frame-based SEH chain; the DWARF unwind
  # tables serve only C++ exceptions, which the launcher has none of.
  # (64-bit Windows keeps its .pdata/.xdata: the system unwinds through them.)
  target_compile_options(jlaunch_lean_code INTERFACE -fno-asynchronous-unwind-tables)
endif()

# jlaunch_lean_link(<executable>): links a launcher executable as described above.
function(jlaunch_lean_link target)
  target_link_options(${target} PRIVATE -Wl,--gc-sections
    $<$<CONFIG:Release,MinSizeRel>:-s -flto=auto ${jlaunch_release_optimisation}>)
  if(WIN32)
    # Static runtime support libraries: the executable imports only system DLLs.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    # The launcher's own start-up (launcher/windows_start.cpp) in place of
    # mingw's: no start-up files, and no auto-imported data, which only
    # mingw's start-up could relocate. The link map lets
    # tests/check_lean_launcher.py check that nothing of mingw's start-up is
    # linked in, nor anything that only it would have run.
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/launcher/windows_start.cpp)
    target_link_options(${target} PRIVATE -nostartfiles -Wl,--disable-auto-import
      -Wl,--disable-runtime-pseudo-reloc -Wl,-Map,$<TARGET_FILE:${target}>.map)
    # Without mingw's start-up objects, whose references pull them in before
    # link-time optimisation runs, binutils' ld 2.40 crashes (signal 11) when
    # the optimised code calls what nothing referenced before: libgcc's stack
    # probe, or msvcrt when its import library is only found after
    # KERNEL32's, which CMake lists before the compiler's own libraries. So
    # the probe is asked for up front and msvcrt comes first.
    target_link_options(${target} PRIVATE -Wl,-u,___chkstk_ms)
    target_link_libraries(${target} PRIVATE msvcrt)
  else()
    # A library that nothing uses is not needed at run time: libstdc++,
    # libm and libgcc_s, which the C++ driver always names, and libdl where
    # it is a library of its own.
    target_link_options(${target} PRIVATE -Wl,--as-needed)
  endif()
endfunction()
