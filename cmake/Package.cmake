# The Debian package: `cmake --build --preset release --target package` (or cpack in the build
# folder) writes golf_<version>_amd64.deb with everything `cmake --install` puts under /usr. Its
# dependencies on shared libraries are computed by dpkg-shlibdeps from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME golf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Golf Solitaire developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "golf-themed solitaire card game")
set(CPACK_PACKAGE_DESCRIPTION
  "Each hole is a layout of face-down and face-up cards: clear cards one rank above or below the
open card, draw from the heap when nothing fits, and finish the hole with as few cards left as
you can. Holes make up courses with a par, stars and trophies.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # golf_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Golf Solitaire developers <golf@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws its texts with DejaVu from the system's fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
