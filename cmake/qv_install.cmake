# Install headers, the three libraries, a CMake package and pkg-config files.
include(CMakePackageConfigHelpers)

install(TARGETS orvex kelbra qvgeom2d EXPORT qvgeom2d-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/qvgeom2d/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qvgeom2d)
install(EXPORT qvgeom2d-targets NAMESPACE qvgeom2d::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qvgeom2d)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qvgeom2d-config.cmake.in
  ${PROJECT_BINARY_DIR}/qvgeom2d-config.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qvgeom2d)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/qvgeom2d-config-version.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/qvgeom2d-config.cmake
              ${PROJECT_BINARY_DIR}/qvgeom2d-config-version.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qvgeom2d)
foreach(pc qvgeom2d orvex kelbra)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
