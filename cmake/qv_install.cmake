# Install headers, the three libraries and the tool, the licence, a CMake package (installed,
# and one in the build tree for -Dqvgeom2d_DIR=<build dir>) and pkg-config files.
include(CMakePackageConfigHelpers)

# --- run paths ---------------------------------------------------------------------------------
# The installed libraries find each other next to themselves and the tool finds them from the
# bindir, so installed programs start without LD_LIBRARY_PATH. Both paths are relative: the tree
# may be installed with --prefix, staged under DESTDIR or moved. A packager installing into the
# system's own library folder may switch them off.
option(QVGEOM2D_INSTALL_RPATH "Give the installed libraries and tool run paths relative to themselves" ON)
if(QVGEOM2D_INSTALL_RPATH)
  file(RELATIVE_PATH qv_bindir_to_libdir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(orvex kelbra qvgeom2d PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(qvgeom PROPERTIES INSTALL_RPATH "$ORIGIN/${qv_bindir_to_libdir}")
endif()

install(TARGETS orvex kelbra qvgeom2d EXPORT qvgeom2d-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/qvgeom2d/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvgeom2d)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
              ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- CMake package -----------------------------------------------------------------------------
# All three libraries are in one export set, so the package brings qvgeom2d::orvex and
# qvgeom2d::kelbra with qvgeom2d::qvgeom2d. Imported targets of other packages in their link
# interfaces (Threads::Threads, say) become find_dependency calls of the package config.
set(QVGEOM2D_FIND_DEPENDENCIES "")
set(qv_packages "")
foreach(lib orvex kelbra qvgeom2d)
  get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^(\\$<LINK_ONLY:)?([A-Za-z0-9_]+)::" AND NOT CMAKE_MATCH_2 STREQUAL "qvgeom2d")
      list(APPEND qv_packages ${CMAKE_MATCH_2})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES qv_packages)
foreach(pkg IN LISTS qv_packages)
  string(APPEND QVGEOM2D_FIND_DEPENDENCIES "find_dependency(${pkg})\n")
endforeach()

set(qv_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/qvgeom2d)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qvgeom2d-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)

install(EXPORT qvgeom2d-targets NAMESPACE qvgeom2d:: DESTINATION ${qv_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qvgeom2d-config.cmake.in
  ${PROJECT_BINARY_DIR}/cmake-install/qvgeom2d-config.cmake
  INSTALL_DESTINATION ${qv_cmake_dir})
install(FILES ${PROJECT_BINARY_DIR}/cmake-install/qvgeom2d-config.cmake
              ${PROJECT_BINARY_DIR}/qvgeom2d-config-version.cmake
  DESTINATION ${qv_cmake_dir})

# The build tree is a package too: its targets point at the libraries and headers where they
# were built.
export(EXPORT qvgeom2d-targets NAMESPACE qvgeom2d:: FILE ${PROJECT_BINARY_DIR}/qvgeom2d-targets.cmake)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qvgeom2d-config.cmake.in
  ${PROJECT_BINARY_DIR}/qvgeom2d-config.cmake
  INSTALL_DESTINATION ${PROJECT_BINARY_DIR} INSTALL_PREFIX ${PROJECT_BINARY_DIR})

# --- pkg-config --------------------------------------------------------------------------------
# The prefix is the one the tree is installed into, taken when installing (so that
# `cmake --install --prefix P` writes P, made absolute; DESTDIR stays out of it), libdir and
# includedir the install directories below it (a multiarch libdir such as lib/x86_64-linux-gnu
# included) or as given when absolute.
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(QV_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(QV_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
set(QV_PC_PREFIX "@QV_PC_PREFIX@") # kept for the second pass, when installing
foreach(pc qvgeom2d orvex kelbra)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in
    @ONLY)
  install(CODE "
    get_filename_component(QV_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in\"
                   \"${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc\" @ONLY)")
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
