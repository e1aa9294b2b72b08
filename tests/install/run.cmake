# Installs the library as its users do and builds small C hosts against it, with no
# LD_LIBRARY_PATH: through find_package, through pkg-config, through -lqvgeom2d alone, and
# through the build tree's own package; runs the installed tool.
#
#   cmake -DBUILD=<configured, built tree> -DWORK=<scratch folder> -P run.cmake
#       installs BUILD into WORK/prefix with `cmake --install --prefix` and checks it, then
#       checks the build tree's package (-Dqvgeom2d_DIR=BUILD);
#   cmake -DSOURCE=<source tree> -DLIBDIR=<libdir> -DWORK=<scratch folder> -P run.cmake
#       configures SOURCE for the prefix /usr with that libdir (lib/x86_64-linux-gnu, say),
#       builds the libraries and the tool, checks an install with --prefix and one staged
#       under DESTDIR. Optional: -DCC, -DCXX, -DGENERATOR.
cmake_minimum_required(VERSION 3.25)

# What the hosts find, they find without help from the environment.
foreach(var LD_LIBRARY_PATH LIBRARY_PATH LD_RUN_PATH PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
            CMAKE_PREFIX_PATH qvgeom2d_DIR DESTDIR)
  unset(ENV{${var}})
endforeach()

foreach(var BUILD SOURCE WORK)
  if(DEFINED ${var})
    get_filename_component(${var} "${${var}}" ABSOLUTE)
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${rc}): ${command}\n${out}\n${err}")
  endif()
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: \"${actual}\", expected \"${expected}\"")
  endif()
endfunction()

# pkg-config over the given folder of .pc files only, with ARGS and the environment ENV; OUT
# gets what it prints.
function(pkg_config out pcdir)
  cmake_parse_arguments(PC "" "" "ENV;ARGS" ${ARGN})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pcdir} ${PC_ENV}
                  pkg-config ${PC_ARGS}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config ${PC_ARGS} over ${pcdir} failed:\n${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A CMake host configured with the given cache settings; it must find the package in `dir`.
function(cmake_host work dir)
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/consumer -B ${work} -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
      -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF ${ARGN})
  load_cache(${work} READ_WITH_PREFIX host_ qvgeom2d_DIR)
  file(REAL_PATH "${host_qvgeom2d_DIR}" found)
  file(REAL_PATH "${dir}" expected)
  expect_equal("package found by the host" "${found}" "${expected}")
  run(${CMAKE_COMMAND} --build ${work})
  run(${work}/consumer)
endfunction()

# Every route into an installed tree at `prefix` with the given libdir and bindir.
function(check_installed prefix libdir bindir work)
  set(pcdir ${prefix}/${libdir}/pkgconfig)
  foreach(file ${pcdir}/qvgeom2d.pc ${prefix}/share/doc/qvgeom2d/LICENSE)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  pkg_config(pc_prefix ${pcdir} ARGS --variable=prefix qvgeom2d)
  expect_equal("pkg-config prefix" "${pc_prefix}" "${prefix}")
  pkg_config(pc_libdir ${pcdir} ARGS --variable=libdir qvgeom2d)
  expect_equal("pkg-config libdir" "${pc_libdir}" "${prefix}/${libdir}")

  # find_package(qvgeom2d) gives qvgeom2d::qvgeom2d
  cmake_host(${work}/cmake ${prefix}/${libdir}/cmake/qvgeom2d -DCMAKE_PREFIX_PATH=${prefix})

  # cc main.c $(pkg-config --cflags --libs qvgeom2d), with a run path to the libdir as for any
  # library outside the system's folders
  pkg_config(flags ${pcdir} ARGS --cflags --libs qvgeom2d)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CC} -std=c99 ${CMAKE_CURRENT_LIST_DIR}/consumer/main.c -o ${work}/pc-consumer ${flags}
      -Wl,-rpath,${pc_libdir})
  run(${work}/pc-consumer)

  # -lqvgeom2d alone: the linker and the loader find the spline and vector libraries through the
  # geometry library's run path
  run(${CC} -std=c99 ${CMAKE_CURRENT_LIST_DIR}/consumer/main.c -o ${work}/plain-consumer
      -I${prefix}/include -L${prefix}/${libdir} -lqvgeom2d -Wl,-rpath,${prefix}/${libdir})
  run(${work}/plain-consumer)

  execute_process(COMMAND ${prefix}/${bindir}/qvgeom --help RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES "usage: qvgeom")
    message(FATAL_ERROR "${prefix}/${bindir}/qvgeom --help: exit ${rc}\n${out}\n${err}")
  endif()
endfunction()

if(DEFINED BUILD)
  load_cache(${BUILD} READ_WITH_PREFIX build_ CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR
             CMAKE_C_COMPILER CMAKE_GENERATOR)
  if(NOT DEFINED CC)
    set(CC ${build_CMAKE_C_COMPILER})
  endif()
  if(NOT DEFINED GENERATOR)
    set(GENERATOR ${build_CMAKE_GENERATOR})
  endif()
  file(REMOVE_RECURSE ${WORK})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  check_installed(${WORK}/prefix ${build_CMAKE_INSTALL_LIBDIR} ${build_CMAKE_INSTALL_BINDIR}
                  ${WORK})
  # The build tree as a package, nothing installed.
  cmake_host(${WORK}/tree ${BUILD} -Dqvgeom2d_DIR=${BUILD})
elseif(DEFINED SOURCE AND DEFINED LIBDIR)
  if(NOT DEFINED GENERATOR)
    set(GENERATOR Ninja)
  endif()
  set(compilers "")
  foreach(lang CC CXX)
    if(DEFINED ${lang})
      string(REPLACE CC C lang_name ${lang})
      list(APPEND compilers -DCMAKE_${lang_name}_COMPILER=${${lang}})
    endif()
  endforeach()
  if(NOT DEFINED CC)
    set(CC cc)
  endif()
  file(REMOVE_RECURSE ${WORK})
  # The libraries and the tool only, with no build type's flags: quick to build.
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} ${compilers}
      -DCMAKE_BUILD_TYPE= -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=${LIBDIR}
      -DQVGEOM2D_BUILD_TESTS=OFF -DQVGEOM2D_BUILD_BENCH=OFF)
  run(${CMAKE_COMMAND} --build ${WORK}/build)

  run(${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/prefix)
  check_installed(${WORK}/prefix ${LIBDIR} bin ${WORK})

  # Staged for a package of /usr: the files name /usr, the tool runs from the stage.
  run(${CMAKE_COMMAND} -E env DESTDIR=${WORK}/stage ${CMAKE_COMMAND} --install ${WORK}/build)
  set(pcdir ${WORK}/stage/usr/${LIBDIR}/pkgconfig)
  file(STRINGS ${pcdir}/qvgeom2d.pc dirs REGEX "^(prefix|libdir|includedir)=")
  expect_equal("staged qvgeom2d.pc" "${dirs}"
               "prefix=/usr;libdir=\${prefix}/${LIBDIR};includedir=\${prefix}/include")
  run(${WORK}/stage/usr/bin/qvgeom --help)
  pkg_config(flags ${pcdir} ENV PKG_CONFIG_SYSROOT_DIR=${WORK}/stage ARGS --cflags --libs qvgeom2d)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CC} -std=c99 ${CMAKE_CURRENT_LIST_DIR}/consumer/main.c -o ${WORK}/staged-consumer ${flags}
      -Wl,-rpath,${WORK}/stage/usr/${LIBDIR})
  run(${WORK}/staged-consumer)
else()
  message(FATAL_ERROR "give -DBUILD=<build tree>, or -DSOURCE=<source tree> and -DLIBDIR=<libdir>")
endif()
