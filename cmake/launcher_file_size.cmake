# Writes the true size of the linked launcher into the launcher itself.
#
# The launcher tells an executable with an appended JAR from a plain one by
# comparing its own file's size with LauncherFileSize. That value is only
# known once the file is linked, so after every link of a launcher target
# (java, and javaw on Windows, each with a stamp of its own) a script finds the size stamp (a unique 16-byte marker followed by four
# bytes) in the output file and writes the file's length behind the marker.
# Patching leaves the length unchanged, so the value is exact; re-running
# it writes the same bytes, and each relink produces a fresh file that the
# post-link step patches again.
#
# Anything that changes the file afterwards (strip, code signing) makes the
# stamp wrong; run cmake/patch_launcher_size.py on the final file then.

find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(jlaunch_patch_launcher_size ${CMAKE_CURRENT_LIST_DIR}/patch_launcher_size.py)

function(jlaunch_stamp_launcher_size target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${jlaunch_patch_launcher_size} $<TARGET_FILE:${target}>
    COMMENT "Writing the file size of ${target} into its size stamp"
    VERBATIM)
endfunction()

jlaunch_stamp_launcher_size(java)
