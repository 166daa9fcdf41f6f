# jlaunch_packed_help_texts(<target>): makes help/texts/*.txt into the header
# of packed help texts (help/pack_texts.py) in <target>'s build folder, and
# lets <target>, which compiles help/help_texts.cpp, include it.
function(jlaunch_packed_help_texts target root)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  file(GLOB texts CONFIGURE_DEPENDS ${root}/help/texts/*.txt)
  set(header_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_help)
  set(header ${header_dir}/help_texts_packed.h)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir}
    COMMAND ${Python3_EXECUTABLE} ${root}/help/pack_texts.py ${header} ${texts}
    DEPENDS ${root}/help/pack_texts.py ${texts}
    COMMENT "Packing the help texts")
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${header_dir})
endfunction()
