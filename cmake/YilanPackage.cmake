# Installation and the Debian package (scripts/package builds it with CPack).
include(GNUInstallDirs)
# Installing copies the four programs only: it does not first build every test and benchmark
# (scripts/package builds the programs it packs).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS yilan yilan-station yilan-calc yilan-html RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/yilan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/yilan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/docs/recording-format.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/yilan)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yilan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Yilan developers <yilan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Quote client for the Shanghai and Shenzhen stock markets, with a simulated quote server")
set(CPACK_PACKAGE_INSTALL_DIRECTORY yilan)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt, TLS and C++ libraries come from the programs' own links; the platform plugins and
# the fonts the pages draw with are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-arphic-uming, fonts-arphic-ukai, fonts-wqy-zenhei, fontconfig")
include(CPack)

# Packing a built tree takes a few seconds: the package is built and checked with the tests.
# Packages are made from plain builds; sanitized programs are not what a user installs.
if(NOT YILAN_SANITIZE)
  add_test(NAME package_deb COMMAND ${PROJECT_SOURCE_DIR}/tests/package/check_package.sh
                                    ${CMAKE_BINARY_DIR})
endif()
