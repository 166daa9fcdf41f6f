# The Windows resources of a launcher executable (sources in resources/):
# the application manifest, the version information and the default icon.
#
#   jlaunch_add_windows_resources(<target> KIND <console|windowed>)
#
# KIND console is the command-line launcher (java.exe); windowed is a
# launcher without a console (javaw.exe), whose manifest also declares the
# DPI awareness of a windowed program and whose description says so. The
# version in both resources is the project's own, project(... VERSION ...),
# the one version number of the build.

enable_language(RC)
set(JLAUNCH_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)

# The icon is drawn at build time; every launcher target shares the one file.
function(jlaunch_default_icon out_var)
  set(icon ${CMAKE_BINARY_DIR}/resources/jlaunch.ico)
  if(NOT TARGET jlaunch_default_icon)
    find_package(Python3 COMPONENTS Interpreter REQUIRED)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${Python3_EXECUTABLE} ${JLAUNCH_RESOURCES_DIR}/make_icon.py ${icon}
      DEPENDS ${JLAUNCH_RESOURCES_DIR}/make_icon.py
      COMMENT "Drawing the launcher's default icon"
      VERBATIM)
    add_custom_target(jlaunch_default_icon DEPENDS ${icon})
  endif()
  set(${out_var} ${icon} PARENT_SCOPE)
endfunction()

# The manifest as the executable carries it: the template filled in, less
# its comments and the indentation of its lines, which only the reader of
# the template needs; every byte of it counts against the size budget.
function(jlaunch_configure_manifest template output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} manifest)
  string(CONFIGURE "${manifest}" manifest @ONLY)
  string(REGEX REPLACE "<!--[^>]*-->" "" manifest "${manifest}")
  string(REGEX REPLACE "\n[ \t]*" "\n" manifest "${manifest}")
  string(REGEX REPLACE "\n+" "\n" manifest "${manifest}")
  file(CONFIGURE OUTPUT ${output} CONTENT "${manifest}")
endfunction()

function(jlaunch_add_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "KIND" "")
  if(arg_KIND STREQUAL "console")
    set(JLAUNCH_RESOURCE_DESCRIPTION "jlaunch Java application launcher")
    set(JLAUNCH_RESOURCE_WINDOW_SETTINGS "")
  elseif(arg_KIND STREQUAL "windowed")
    set(JLAUNCH_RESOURCE_DESCRIPTION "jlaunch Java application launcher without a console window")
    # Per-monitor awareness where Windows has it (10 1703 on), else per-monitor or system-wide.
    set(JLAUNCH_RESOURCE_WINDOW_SETTINGS [=[
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2, PerMonitor</dpiAwareness>]=])
    string(PREPEND JLAUNCH_RESOURCE_WINDOW_SETTINGS "\n")
  else()
    message(FATAL_ERROR "jlaunch_add_windows_resources(${target}): KIND is console or windowed, not '${arg_KIND}'")
  endif()

  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(JLAUNCH_RESOURCE_NAME ${name})
  set(JLAUNCH_RESOURCE_FILE_NAME ${name}.exe)

  # Four numbers for the binary fields, the ones not given being 0.
  set(numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  set(parts "")
  foreach(number ${numbers})
    list(APPEND parts ${number})
  endforeach()
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  string(JOIN "," JLAUNCH_RESOURCE_VERSION_COMMAS ${parts})
  string(JOIN "." JLAUNCH_RESOURCE_VERSION ${parts})
  set(JLAUNCH_RESOURCE_VERSION_TEXT ${PROJECT_VERSION})

  set(out ${CMAKE_BINARY_DIR}/resources)
  set(JLAUNCH_RESOURCE_MANIFEST ${out}/${name}.manifest)
  jlaunch_default_icon(JLAUNCH_RESOURCE_ICON)
  jlaunch_configure_manifest(${JLAUNCH_RESOURCES_DIR}/launcher.manifest.in ${JLAUNCH_RESOURCE_MANIFEST})
  configure_file(${JLAUNCH_RESOURCES_DIR}/launcher.rc.in ${out}/${name}.rc @ONLY)

  target_sources(${target} PRIVATE ${out}/${name}.rc)
  set_source_files_properties(${out}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${JLAUNCH_RESOURCE_ICON};${JLAUNCH_RESOURCE_MANIFEST}")
  add_dependencies(${target} jlaunch_default_icon)
endfunction()
