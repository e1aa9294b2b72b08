# The names each shared library exports: exactly those its installed headers declare with its
# export macro. One parser serves the linker's version script (qv_export_declared) and the ABI
# test (tests/abi/exports.cmake), which compares it with what a built library defines.

# The export macro and the headers of a library.
function(qv_library_headers lib source_dir binary_dir out_macro out_headers)
  set(glob_flags "")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(glob_flags CONFIGURE_DEPENDS)  # a new header re-runs the configuration
  endif()
  if(lib STREQUAL "qvgeom2d")
    set(macro QV_API)
    file(GLOB headers ${glob_flags} ${source_dir}/include/qvgeom2d/*.h
         ${binary_dir}/include/qvgeom2d/*.h)
  elseif(lib STREQUAL "orvex")
    set(macro OV_API)
    set(headers ${source_dir}/include/orvex.h)
  elseif(lib STREQUAL "kelbra")
    set(macro KB_API)
    file(GLOB headers ${glob_flags} ${source_dir}/include/kelbra/*.h)
  elseif(lib STREQUAL "kelbra_testing")
    set(macro KB_API)
    set(headers ${source_dir}/platform/kelbra/api/kelbra_testing.h)
  else()
    message(FATAL_ERROR "qv_library_headers: no headers known for ${lib}")
  endif()
  set(${out_macro} ${macro} PARENT_SCOPE)
  set(${out_headers} ${headers} PARENT_SCOPE)
endfunction()

# The functions and data the headers declare with `macro`, sorted.
function(qv_declared_names out macro)
  set(declared "")
  foreach(h ${ARGN})
    file(READ ${h} text)
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")  # comments
    string(REGEX REPLACE "[\r\n]+" " " text "${text}")
    string(REGEX MATCHALL "${macro}[^;{}]*[;]" decls "${text}")
    foreach(d ${decls})
      if(d MATCHES "#")  # the macro's own definition
        continue()
      endif()
      if(d MATCHES "([A-Za-z_][A-Za-z_0-9]*)[ ]*\\(")
        list(APPEND declared ${CMAKE_MATCH_1})
      else()  # data: the last name before the semicolon or an array bound
        string(REGEX REPLACE "\\[[^;]*" "" d "${d}")
        string(REGEX REPLACE "[ ]*;$" "" d "${d}")
        string(REGEX MATCH "[A-Za-z_][A-Za-z_0-9]*$" name "${d}")
        list(APPEND declared ${name})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES declared)
  list(SORT declared)
  set(${out} ${declared} PARENT_SCOPE)
endfunction()

# Links `target` with a version script that keeps the declared names global and everything
# else local: names of the C++ runtime, the kernel and helpers with default visibility stay
# inside the library.
function(qv_export_declared target)
  qv_library_headers(${target} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} macro headers)
  qv_declared_names(names ${macro} ${headers})
  set(script "{\n  global:\n")
  foreach(name ${names})
    string(APPEND script "    ${name};\n")
  endforeach()
  string(APPEND script "  local:\n    *;\n};\n")
  set(map ${PROJECT_BINARY_DIR}/exports/${target}.map)
  file(CONFIGURE OUTPUT ${map} CONTENT "${script}" @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${headers})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
