# Compares the dynamic symbols a library defines with the names its headers declare with its
# export macro. Every defined symbol counts, whatever its kind (function, data, weak, unique)
# and whatever its name, mangled C++ names included.
include(${SOURCE}/cmake/qv_exports.cmake)
qv_library_headers(${NAME} ${SOURCE} ${BINARY} macro headers)
qv_declared_names(declared ${macro} ${headers})

execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE nm_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[0-9a-f]* [A-Za-z] [^\n]+" rows "${nm_out}")
set(exported "")
foreach(r ${rows})
  string(REGEX REPLACE "^[0-9a-f]* [A-Za-z] " "" sym "${r}")
  string(REGEX REPLACE "@.*" "" sym "${sym}")  # a version suffix
  list(APPEND exported ${sym})
endforeach()

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
list(LENGTH declared n)
if(missing OR extra)
  message(FATAL_ERROR "${NAME}: declared but not exported: ${missing}\nexported but not declared: ${extra}")
endif()
message(STATUS "${NAME}: ${n} exports match the headers")
