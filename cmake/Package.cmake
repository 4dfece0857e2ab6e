# The packages: cpack -G DEB and cpack -G TGZ hold what cmake --install puts
# in the prefix (/usr in the Debian package). The Debian package's
# dependencies are read from the libraries its programs link
# (dpkg-shlibdeps). The programs ship stripped, their debug information apart
# (PackageGenerators.cmake); /usr/share/doc/quillmore holds the copyright file.
set(CPACK_PACKAGE_NAME quillmore)
set(CPACK_PACKAGE_VENDOR "Tarnwick Games")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Office-management game: be the boss of a busy office")
set(CPACK_PACKAGE_CONTACT "Tarnwick Games <games@tarnwick.example>")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageGenerators.cmake)
include(CPack)
