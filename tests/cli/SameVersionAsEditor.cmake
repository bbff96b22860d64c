# The tool's --version is the editor's: "varkunda-cli X.Y" beside "varkunda-editor X.Y".
# cmake -DEDITOR=... -DCLI=... -P SameVersionAsEditor.cmake
foreach(program EDITOR CLI)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          ${${program}} --version
                  OUTPUT_VARIABLE said RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT said MATCHES "^varkunda-[a-z]+ ([0-9]+\\.[0-9]+)\n$")
    message(FATAL_ERROR "${${program}} --version said '${said}' (status ${status})")
  endif()
  set(${program}_VERSION ${CMAKE_MATCH_1})
endforeach()
if(NOT CLI_VERSION STREQUAL EDITOR_VERSION)
  message(FATAL_ERROR "varkunda-cli says ${CLI_VERSION}, varkunda-editor ${EDITOR_VERSION}")
endif()
