# Installs a configured, built tree with `cmake --install --prefix` and imports the package from
# the installed tree as its users do: PYTHONPATH at the installed Python folder and nothing else
# (no LD_LIBRARY_PATH); the extension must load the installed libraries through its run path,
# also after the whole tree has been moved.
#
#   cmake -DBUILD=<build tree> -DWORK=<scratch folder> -DPYTHON=<interpreter> -P install.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var LD_LIBRARY_PATH LD_PRELOAD PYTHONPATH PYTHONHOME PYTHONSTARTUP DESTDIR)
  unset(ENV{${var}})
endforeach()
foreach(var BUILD WORK PYTHON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "give -D${var}=...")
  endif()
endforeach()
get_filename_component(WORK "${WORK}" ABSOLUTE)

load_cache(${BUILD} READ_WITH_PREFIX build_ QVGEOM2D_PYTHON_INSTALL_DIR CMAKE_INSTALL_LIBDIR)
if(IS_ABSOLUTE "${build_QVGEOM2D_PYTHON_INSTALL_DIR}")
  message(FATAL_ERROR "the package's folder is absolute (${build_QVGEOM2D_PYTHON_INSTALL_DIR}): "
                      "nothing to check below a prefix")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${rc}): ${command}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()

# Imports the package from <prefix>: it must come from there, and so must the libraries the
# extension loaded.
function(check_import prefix)
  set(site ${prefix}/${build_QVGEOM2D_PYTHON_INSTALL_DIR})
  set(libdir ${prefix}/${build_CMAKE_INSTALL_LIBDIR})
  run(${CMAKE_COMMAND} -E env PYTHONPATH=${site} PYTHONDONTWRITEBYTECODE=1
      ${PYTHON} -c "
import os, sys
import qvgeom2d as qv
site, libdir = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
assert os.path.realpath(qv.__file__).startswith(site + os.sep), qv.__file__
line = qv.Line.through((0, 0), (3, 4))
assert line.length == 5.0, line.length
names = ('libqvgeom2d', 'libkelbra', 'liborvex')
maps = {l.split()[-1] for l in open('/proc/self/maps') if any(n in l for n in names)}
assert len(maps) == 3, maps
for path in maps:
    assert os.path.realpath(path).startswith(libdir + os.sep), path + ' is not the installed one'
print('qvgeom2d', qv.__version__, 'from', os.path.dirname(qv.__file__))
" ${site} ${libdir})
endfunction()

file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
check_import(${WORK}/prefix)
# Run paths relative to the extension: the tree still works where it is moved to.
file(RENAME ${WORK}/prefix ${WORK}/moved)
check_import(${WORK}/moved)
