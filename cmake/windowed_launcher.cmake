# javaw.exe, the windowed twin of the launcher (Windows builds only).
#
# The same library of the launcher's subsystems, with its own entry file and
# linked for the GUI subsystem (-mwindows), so that starting it opens no
# console window. It links the message box call (platform/message_box_win32.cpp),
# the only code of the launcher that imports USER32; java.exe never
# references it, so java.exe does not import USER32. Its size stamp is its
# own, patched after each link like java.exe's, so that a JAR appended to
# javaw.exe is found as well.
function(jlaunch_add_windowed_launcher)
  if(NOT WIN32)
    return()  # the POSIX build has no windowed twin
  endif()
  add_executable(javaw ${CMAKE_SOURCE_DIR}/launcher/windowed_main.cpp)
  target_link_libraries(javaw PRIVATE jlaunch_core jlaunch_warnings jlaunch_lean_code user32 shell32)
  jlaunch_lean_link(javaw)
  target_link_options(javaw PRIVATE -mwindows)
  jlaunch_stamp_launcher_size(javaw)
endfunction()
