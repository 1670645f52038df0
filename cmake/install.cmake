# What `cmake --install` puts where: the command and the programs in bin, the window module in
# lib/relief, the default relief in share/relief, the manual pages and the documents.
#
# The installed tree finds itself from its own executables (cli/install_layout.h,
# hosts/window/window_loader.cpp): the programs beside relief, ../share/relief/bumpmap.dat and
# ../lib/relief/relief-window.so. So the module goes to lib/relief literally, not to
# CMAKE_INSTALL_LIBDIR (lib/x86_64-linux-gnu under /usr on Debian), the data to share, and the
# programs to one folder right under the prefix (bin, or games as Debian has it for games).
# Nothing of the tests, benchmarks or tools is installed.
include(GNUInstallDirs)
if(CMAKE_INSTALL_BINDIR MATCHES "/" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(FATAL_ERROR "The installed relief finds its programs, its relief and its window "
                        "module relative to its own folder: CMAKE_INSTALL_BINDIR must be one "
                        "folder right under the prefix, such as bin (it is "
                        "${CMAKE_INSTALL_BINDIR}), and CMAKE_INSTALL_DATADIR share (it is "
                        "${CMAKE_INSTALL_DATADIR})")
endif()

install(TARGETS relief relief-one relief-two relief-three relief-explore
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(RELIEF_WITH_WINDOW)
    # Loaded with dlopen, never run: no execute bit.
    install(TARGETS relief_window_module
            LIBRARY DESTINATION lib/relief
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
install(FILES ${RELIEF_DEFAULT_RELIEF} DESTINATION ${CMAKE_INSTALL_DATADIR}/relief)
find_program(RELIEF_GZIP gzip REQUIRED)
add_subdirectory(docs/man)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents the README links to, under the same relative path, so its links hold there too.
set(relief_documents building command glossary hosts performance programs recording settings)
list(TRANSFORM relief_documents PREPEND ${PROJECT_SOURCE_DIR}/docs/)
list(TRANSFORM relief_documents APPEND .md)
install(FILES ${relief_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# Debian looks for the licence under this name, and for the changelog gzipped (-9n: no name or
# time stamp, so the same text gives the same bytes).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME copyright)
set(relief_changelog ${CMAKE_BINARY_DIR}/doc/changelog)
configure_file(${PROJECT_SOURCE_DIR}/docs/changelog ${relief_changelog} COPYONLY)
add_custom_command(
    OUTPUT ${relief_changelog}.gz
    COMMAND ${RELIEF_GZIP} -9nkf ${relief_changelog}
    DEPENDS ${relief_changelog}
    COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${relief_changelog}.gz)
install(FILES ${relief_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
