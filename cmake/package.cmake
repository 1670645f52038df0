# The Debian package (cpack, the DEB generator): what `cmake --install` puts under /usr, with its
# dependencies read from the binaries by dpkg-shlibdeps (dpkg-dev), which
# cmake/package_dependencies.cmake runs: what the programs and the command's modules need is
# Depends, what only the window module needs (SDL2, X11) Recommends, as the programs run in a terminal or headless without it.
# `make package` writes it to build/package/.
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
turns pictures (PNG, JPEG, GIF, WebP, TIFF, AVIF, HEIC) into reliefs,
records a run as a GIF or a video, and explores the three techniques side by
side under a light you point. A default relief is included.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RELIEF_PACKAGE_MAINTAINER}")
# Demos to watch, not games to play: graphics, as the menu entries' categories say.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# cpack's own dpkg-shlibdeps run is off: it would put every library in Depends, and the list of
# shared objects it makes on the way is what gives the package ldconfig maintainer scripts, for a
# module under usr/lib/relief that no other program links. Ours runs when cpack starts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_dependencies.cmake)
set(CPACK_RELIEF_BINARIES ${CMAKE_BINARY_DIR}/package_binaries.cmake)
set(CPACK_RELIEF_SHLIBDEPS_FOLDER ${CMAKE_BINARY_DIR}/package_shlibdeps)
set(relief_package_programs)
foreach(program relief relief-one relief-two relief-three relief-explore)
    list(APPEND relief_package_programs "$<TARGET_FILE:${program}>")
endforeach()
set(relief_package_command_modules)
foreach(module relief_import_module relief_record_module)
    list(APPEND relief_package_command_modules "$<TARGET_FILE:${module}>")
endforeach()
set(relief_package_module)
if(RELIEF_WITH_WINDOW)
    set(relief_package_module "$<TARGET_FILE:relief_window_module>")
endif()
file(GENERATE OUTPUT ${CPACK_RELIEF_BINARIES}
     CONTENT "set(relief_programs \"${relief_package_programs}\")
set(relief_command_modules \"${relief_package_command_modules}\")
set(relief_module \"${relief_package_module}\")\n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
