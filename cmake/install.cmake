# What `cmake --install` puts where: the command and the programs in bin, the window module in
# lib/relief, the default relief in share/relief, the manual pages and the documents.
#
# The installed tree finds itself from its own executables (cli/install_layout.h,
# hosts/window/window_loader.cpp): the programs beside relief, ../share/relief/bumpmap.dat and
# ../lib/relief/relief-window.so. So the module goes to lib/relief literally, not to
# CMAKE_INSTALL_LIBDIR (lib/x86_64-linux-gnu under /usr on Debian), and bin and share must be
# what GNUInstallDirs gives by default. Nothing of the tests, benchmarks or tools is installed.
include(GNUInstallDirs)
if(NOT CMAKE_INSTALL_BINDIR STREQUAL "bin" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(FATAL_ERROR "The installed relief finds its programs and its relief relative to "
                        "bin/ and share/: CMAKE_INSTALL_BINDIR must be bin (it is "
                        "${CMAKE_INSTALL_BINDIR}) and CMAKE_INSTALL_DATADIR share (it is "
                        "${CMAKE_INSTALL_DATADIR})")
endif()

install(TARGETS relief relief-one relief-two relief-three
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(RELIEF_WITH_WINDOW)
    # Loaded with dlopen, never run: no execute bit.
    install(TARGETS relief_window_module
            LIBRARY DESTINATION lib/relief
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(FILES ${RELIEF_DEFAULT_RELIEF} DESTINATION ${CMAKE_INSTALL_DATADIR}/relief)
add_subdirectory(docs/man)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian looks for the licence under this name.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)
