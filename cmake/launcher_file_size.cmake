# Writes the true size of the linked launcher into the launcher itself.
#
# The launcher tells an executable with an appended JAR from a plain one by
# comparing its own file's size with LauncherFileSize. That value is only
# known once the file is linked, so after every link of the target `java`
# a script finds the size stamp (a unique 16-byte marker followed by four
# bytes) in the output file and writes the file's length behind the marker.
# Patching leaves the length unchanged, so the value is exact; re-running
# it writes the same bytes, and each relink produces a fresh file that the
# post-link step patches again.
#
# Anything that changes the file afterwards (strip, code signing) makes the
# stamp wrong; run cmake/patch_launcher_size.py on the final file then.

find_package(Python3 COMPONENTS Interpreter REQUIRED)

add_custom_command(TARGET java POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/patch_launcher_size.py $<TARGET_FILE:java>
  COMMENT "Writing the launcher's file size into its size stamp"
  VERBATIM)
