# The release: `cmake --build <posix-build-dir> --target dist` makes
# <posix-build-dir>/jlaunch-<version>.zip holding, in jlaunch-<version>/,
#   win32/java.exe, javaw.exe, jlaunch-pack.exe   from JLAUNCH_WIN32_BUILD_DIR
#   win64/java.exe, javaw.exe, jlaunch-pack.exe   from JLAUNCH_WIN64_BUILD_DIR
#   posix/java, jlaunch-pack                      from this build
#   user-guide.md, README.md (release/README.md), LICENSE,
#   examples/myapp.vuze, examples/myapp.pack      from the source tree
#   SHA256SUMS                                    the hash of every other file
# The two Windows build directories are those given to this (POSIX) build's
# configure step, as for the black-box tests; the target brings their
# programs up to date first, and checks every launcher's size stamp before
# packing, so a release never carries a launcher that would take itself for
# one with an appended JAR. tests/check_dist.py checks what the zip holds.

if(CMAKE_CROSSCOMPILING)
  return()  # the release is made from the POSIX build only
endif()

find_package(Python3 COMPONENTS Interpreter REQUIRED)
find_program(JLAUNCH_ZIP_PROGRAM zip)

set(jlaunch_dist_name jlaunch-${PROJECT_VERSION})
set(jlaunch_dist_stage ${CMAKE_BINARY_DIR}/dist-stage)
set(jlaunch_dist_root ${jlaunch_dist_stage}/${jlaunch_dist_name})
set(jlaunch_dist_zip ${CMAKE_BINARY_DIR}/${jlaunch_dist_name}.zip)
set(jlaunch_size_check ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/patch_launcher_size.py)

set(jlaunch_dist_missing "")
foreach(kind WIN32 WIN64)
  if(NOT JLAUNCH_${kind}_BUILD_DIR)
    list(APPEND jlaunch_dist_missing -DJLAUNCH_${kind}_BUILD_DIR=<dir>)
  endif()
endforeach()

if(jlaunch_dist_missing)
  string(JOIN " " jlaunch_dist_missing ${jlaunch_dist_missing})
  add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E echo
            "dist: configure this build with ${jlaunch_dist_missing} (the Windows cross builds)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()

if(JLAUNCH_ZIP_PROGRAM)
  # zip keeps the POSIX launcher's execute permission.
  set(jlaunch_dist_pack ${JLAUNCH_ZIP_PROGRAM} -q -r -X ${jlaunch_dist_zip} ${jlaunch_dist_name})
else()
  set(jlaunch_dist_pack ${CMAKE_COMMAND} -E tar cf ${jlaunch_dist_zip} --format=zip ${jlaunch_dist_name})
endif()
set(jlaunch_dist_pack ${CMAKE_COMMAND} -E chdir ${jlaunch_dist_stage} ${jlaunch_dist_pack})

# The Windows programs of each cross build: the console launcher, its
# windowed twin and the pack command. Each is built first, each launcher's
# size checked, and each copied once the stage is laid.
set(jlaunch_dist_windows_launchers java javaw)
set(jlaunch_dist_windows_programs ${jlaunch_dist_windows_launchers} jlaunch-pack)
set(jlaunch_dist_windows_steps "")
set(jlaunch_dist_windows_copies "")
foreach(kind win32 win64)
  string(TOUPPER ${kind} kind_upper)
  set(build_dir ${JLAUNCH_${kind_upper}_BUILD_DIR})
  list(APPEND jlaunch_dist_windows_steps
    COMMAND ${CMAKE_COMMAND} --build ${build_dir} --target ${jlaunch_dist_windows_programs})
  foreach(launcher ${jlaunch_dist_windows_launchers})
    list(APPEND jlaunch_dist_windows_steps
      COMMAND ${jlaunch_size_check} ${build_dir}/${launcher}.exe --check)
  endforeach()
  foreach(program ${jlaunch_dist_windows_programs})
    list(APPEND jlaunch_dist_windows_copies COMMAND ${CMAKE_COMMAND} -E copy
      ${build_dir}/${program}.exe ${jlaunch_dist_root}/${kind}/${program}.exe)
  endforeach()
endforeach()

add_custom_target(dist
  ${jlaunch_dist_windows_steps}
  COMMAND ${jlaunch_size_check} $<TARGET_FILE:java> --check
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${jlaunch_dist_stage} ${jlaunch_dist_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${jlaunch_dist_root}/win32 ${jlaunch_dist_root}/win64
          ${jlaunch_dist_root}/posix ${jlaunch_dist_root}/examples
  ${jlaunch_dist_windows_copies}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:java> $<TARGET_FILE:jlaunch-pack> ${jlaunch_dist_root}/posix
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/user-guide.md ${jlaunch_dist_root}/user-guide.md
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/release/README.md ${CMAKE_SOURCE_DIR}/LICENSE
          ${jlaunch_dist_root}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/release/examples/myapp.vuze
          ${CMAKE_SOURCE_DIR}/release/examples/myapp.pack ${jlaunch_dist_root}/examples
  COMMAND ${CMAKE_COMMAND} -DROOT=${jlaunch_dist_root} -P ${CMAKE_CURRENT_LIST_DIR}/dist_checksums.cmake
  COMMAND ${jlaunch_dist_pack}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${jlaunch_dist_stage}
  COMMAND ${CMAKE_COMMAND} -E echo "dist: wrote ${jlaunch_dist_zip}"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  VERBATIM)
add_dependencies(dist java jlaunch-pack)
