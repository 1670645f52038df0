# The Debian package (cpack, the DEB generator): what `cmake --install` puts under /usr, with its
# dependencies read from the binaries by dpkg-shlibdeps (dpkg-dev). `make package` writes it to
# build/package/.
set(RELIEF_PACKAGE_MAINTAINER
    "relief maintainers <maintainers@users.noreply.c-seed-9d678d8f.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME relief)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The relief authors")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "bump-mapping demos of the VGA days, on a relief of your own")
set(CPACK_PACKAGE_DESCRIPTION
    "ReliefOne, ReliefTwo and ReliefThree, three real-time bump-mapping demos that
ran under DOS on a VGA card, ported to today's machines byte for byte. Each
reads a 320 x 200 relief, moves a light over it and shows the lit relief in
256 colours, in a window (SDL2), in a terminal (colour half blocks or kitty
graphics) or headless, then prints its average frame rate.

The relief command runs them on a relief of your choice from any folder,
turns pictures (PNG, JPEG, GIF) into reliefs, and records
a run as a GIF or a video. A default relief is included.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RELIEF_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
