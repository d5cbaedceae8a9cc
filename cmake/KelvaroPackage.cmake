# Installation and the Debian package.
#
#   cmake --install build [--prefix /usr/local]   the program, kelvaro-cli, the desktop entry,
#                                                 the icon, the AppStream metadata and the
#                                                 sources of the built-in data source
#   cd build && cpack                             build/kelvaro_<version>_<arch>.deb
#
# The package's dependencies are found by dpkg-shlibdeps from the libraries the programs
# link, plus what is loaded at run time and not linked: Qt's platform plugins (the window
# system) and the CA certificates (HTTPS to the data server).
include(GNUInstallDirs)

# `install` does not build first (run it after the build): packaging a built tree must never
# start a rebuild, for example while the tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
if(TARGET kelvaro)
  install(TARGETS kelvaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${pkg}/kelvaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${pkg}/kelvaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${pkg}/kelvaro.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
if(TARGET kelvaro-cli)
  install(TARGETS kelvaro-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The sources of the built-in data source (used when no data server is configured): the
# harmonic constants of the demo stations, the location lists and the coastline extract. The
# programs find them at ../share/kelvaro beside their own folder, so an unpacked package in
# any folder works.
if(TARGET kelvaro OR TARGET kelvaro-cli)
  set(kelvaro_share ${CMAKE_INSTALL_DATADIR}/kelvaro)
  install(FILES ${CMAKE_SOURCE_DIR}/data/ticon_stations.json ${CMAKE_SOURCE_DIR}/data/coastline.txt
    ${CMAKE_SOURCE_DIR}/data/NOTICE DESTINATION ${kelvaro_share})
  install(FILES ${CMAKE_SOURCE_DIR}/data/locations/sublocaties.csv ${CMAKE_SOURCE_DIR}/data/locations/ondieptes.csv
    ${CMAKE_SOURCE_DIR}/data/locations/bruggen.csv DESTINATION ${kelvaro_share}/locations)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VENDOR Varnox)
set(CPACK_PACKAGE_CONTACT "Kelvaro maintainers <kelvaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tides for Dutch and German coastal waters")
set(CPACK_PACKAGE_DESCRIPTION "Kelvaro shows the astronomical tide and the expected water level for tide
stations, derived locations, shallows and bridges of the Dutch and German coast
as curves and tables of high and low water, and when a boat can cross a shallow
or pass a bridge. kelvaro-cli gives the same data on the command line and
fetches the data files without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(TARGET kelvaro)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ca-certificates")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
endif()
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
