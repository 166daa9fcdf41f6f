# The launcher's sources, as its library jlaunch_core has them: every .cpp
# of the subsystem folders below `root`, less the tests, the entry files of
# java and javaw (main.cpp, windowed_main.cpp, and on Windows their start-up,
# windows_start.cpp) and the files of the other
# platform (files ending in _win32.cpp or _posix.cpp belong to that
# platform only). `platform` is win32 or posix.
function(jlaunch_launcher_sources out_var root platform)
  file(GLOB sources CONFIGURE_DEPENDS
    ${root}/base/*.cpp
    ${root}/launcher/*.cpp
    ${root}/packaging/*.cpp
    ${root}/options/*.cpp
    ${root}/runtime/*.cpp
    ${root}/cache/*.cpp
    ${root}/invoke/*.cpp
    ${root}/help/*.cpp
    ${root}/desktop/*.cpp
    ${root}/platform/*.cpp)
  if(platform STREQUAL "win32")
    set(other_platform posix)
  else()
    set(other_platform win32)
  endif()
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$|/launcher/((windowed_)?main|windows_start)\\.cpp$|_${other_platform}\\.cpp$")
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
