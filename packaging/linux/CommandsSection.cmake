# Makes the list of commands that --help-all ends with a section of the manual page of its
# own: help2man sets it as the sub-section "Commands:" of OPTIONS.
# cmake -DPAGE=varkunda-cli.1 -P CommandsSection.cmake
file(READ ${PAGE} page)
string(FIND "${page}" ".SS \"Commands:\"\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} holds no list of commands")
endif()
string(REPLACE ".SS \"Commands:\"\n" ".SH COMMANDS\n" page "${page}")
file(WRITE ${PAGE} "${page}")
