# Fails unless PROGRAM is, character for character, the C block under "## A first program"
# in README.
file(READ ${README} readme)
string(FIND "${readme}" "\n## A first program\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${README} has no section \"A first program\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
string(FIND "${readme}" "\n```c\n" open)
if(open LESS 0)
  message(FATAL_ERROR "no C block under \"A first program\" in ${README}")
endif()
string(SUBSTRING "${readme}" ${open} -1 readme)
string(SUBSTRING "${readme}" 6 -1 readme) # past "\n```c\n"
string(FIND "${readme}" "\n```" close)
math(EXPR close "${close} + 1") # the block ends with its last line's newline
string(SUBSTRING "${readme}" 0 ${close} block)
file(READ ${PROGRAM} program)
if(NOT block STREQUAL program)
  message(FATAL_ERROR "${PROGRAM} differs from the first program of ${README}:\n${block}")
endif()
