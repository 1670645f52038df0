# What `cmake --install` puts where: the command and the programs in bin, the modules (the
# window's, the picture import's, the recording's) in lib/relief, the default relief in
# share/relief, the manual pages, the documents, and what a desktop needs (menu entries, icons,
# AppStream metadata); `make uninstall` takes it away again.
#
# The installed tree finds itself from its own executables (cli/install_layout.h,
# support/relief_module.cpp): the programs beside relief, ../share/relief/bumpmap.dat and
# ../lib/relief/relief-*.so. So the modules go to lib/relief literally, not to
# CMAKE_INSTALL_LIBDIR (lib/x86_64-linux-gnu under /usr on Debian), the data to share, and the
# programs to one folder right under the prefix (bin).
# Nothing of the tests, benchmarks or tools is installed.
include(GNUInstallDirs)
if(CMAKE_INSTALL_BINDIR MATCHES "/" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
    message(FATAL_ERROR "The installed relief finds its programs, its relief and its window "
                        "module relative to its own folder: CMAKE_INSTALL_BINDIR must be one "
                        "folder right under the prefix, such as bin (it is "
                        "${CMAKE_INSTALL_BINDIR}), and CMAKE_INSTALL_DATADIR share (it is "
                        "${CMAKE_INSTALL_DATADIR})")
endif()

set(relief_programs relief relief-one relief-two relief-three relief-explore)
install(TARGETS ${relief_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(relief_elf_files)
foreach(program ${relief_programs})
    list(APPEND relief_elf_files ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>)
endforeach()
set(relief_modules relief_import_module relief_record_module)
if(RELIEF_WITH_WINDOW)
    list(APPEND relief_modules relief_window_module)
endif()
# Loaded with dlopen, never run: no execute bit.
install(TARGETS ${relief_modules}
        LIBRARY DESTINATION lib/relief
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(module ${relief_modules})
    list(APPEND relief_elf_files lib/relief/$<TARGET_FILE_NAME:${module}>)
endforeach()
# A stripped install (cmake --install --strip, the package) drops the compiler's .comment too,
# as Debian's own packages do; strip alone keeps it.
list(TRANSFORM relief_elf_files REPLACE "(.+)" "\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\\1\"")
list(JOIN relief_elf_files " " relief_elf_files)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment ${relief_elf_files}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()")

install(FILES ${RELIEF_DEFAULT_RELIEF} DESTINATION ${CMAKE_INSTALL_DATADIR}/relief)
find_program(RELIEF_GZIP gzip REQUIRED)
add_subdirectory(docs/man)

# The documents: the README and what it links to, pictures included, under the same relative
# paths, so its links and pictures hold there too. The licence goes where Debian looks for it,
# as copyright, and only there.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
set(relief_documents building code command glossary hosts performance programs recording settings)
list(TRANSFORM relief_documents PREPEND ${PROJECT_SOURCE_DIR}/docs/)
list(TRANSFORM relief_documents APPEND .md)
install(FILES ${relief_documents} ${PROJECT_SOURCE_DIR}/docs/relief-two.gif
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
set(relief_screenshots explore-split page relief-one relief-two relief-three text-mode)
list(TRANSFORM relief_screenshots PREPEND ${PROJECT_SOURCE_DIR}/docs/screenshots/)
list(TRANSFORM relief_screenshots APPEND .png)
install(FILES ${relief_screenshots} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/screenshots)

# The changelog, gzipped (-9n: no name or time stamp, so the same text gives the same bytes).
set(relief_changelog ${CMAKE_BINARY_DIR}/doc/changelog)
configure_file(${PROJECT_SOURCE_DIR}/docs/changelog ${relief_changelog} COPYONLY)
add_custom_command(
    OUTPUT ${relief_changelog}.gz
    COMMAND ${RELIEF_GZIP} -9nkf ${relief_changelog}
    DEPENDS ${relief_changelog}
    COMMENT "Compressing the changelog")
add_custom_target(changelog ALL DEPENDS ${relief_changelog}.gz)
install(FILES ${relief_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop: a menu entry for each program and the explorer, each through the relief command
# so that it runs on the installed relief from wherever the menu starts it; the icon, made from
# the default relief as the window's is, at the sizes desktops ask for; one AppStream component
# for the four, named by RELIEF_APPSTREAM_ID.
set(RELIEF_APPSTREAM_ID org.example.relief CACHE STRING
    "The AppStream component ID (reverse domain name) of the metainfo file")
set(relief_launchers relief-one relief-two relief-three relief-explore)
list(TRANSFORM relief_launchers PREPEND ${PROJECT_SOURCE_DIR}/packaging/)
list(TRANSFORM relief_launchers APPEND .desktop)
install(FILES ${relief_launchers} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(relief_icon_sides 48 128 256)
set(relief_icon_folders)
set(relief_icons)
foreach(side ${relief_icon_sides})
    set(icon ${CMAKE_BINARY_DIR}/icons/${side}x${side}/relief.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${side}x${side}
        COMMAND relief-make-window-icon ${RELIEF_DEFAULT_RELIEF} ${icon} ${side}
        DEPENDS relief-make-window-icon ${RELIEF_DEFAULT_RELIEF}
        COMMENT "Making the ${side} x ${side} icon from the default relief")
    list(APPEND relief_icons ${icon})
    set(folder ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps)
    list(APPEND relief_icon_folders ${folder})
    install(FILES ${icon} DESTINATION ${folder})
endforeach()
add_custom_target(desktop-icons ALL DEPENDS ${relief_icons})

# The metainfo's release is the changelog's latest entry: its version must be the project's (the
# package test checks) and its date becomes the release date.
file(STRINGS ${PROJECT_SOURCE_DIR}/docs/changelog relief_signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT relief_signature MATCHES
       ", ([0-9][0-9]?) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "docs/changelog: the latest entry has no date: ${relief_signature}")
endif()
set(relief_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND relief_months ${CMAKE_MATCH_2} month)
# Two digits each: 101..112 and 101..131 less their first.
math(EXPR month "${month} + 101")
math(EXPR day "${CMAKE_MATCH_1} + 100")
string(SUBSTRING ${month} 1 2 month)
string(SUBSTRING ${day} 1 2 day)
set(RELIEF_RELEASE_DATE ${CMAKE_MATCH_3}-${month}-${day})
# Its licence is LICENSE's, by the SPDX name of the licence LICENSE's first line names.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE relief_licence_title LIMIT_COUNT 1)
if(NOT relief_licence_title MATCHES "^MIT License$")
    message(FATAL_ERROR "LICENSE no longer begins \"MIT License\": give RELIEF_LICENCE "
                        "(cmake/install.cmake) the SPDX name of the licence it holds now")
endif()
set(RELIEF_LICENCE MIT)
set(relief_metainfo ${CMAKE_BINARY_DIR}/metainfo/${RELIEF_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/relief.metainfo.xml.in ${relief_metainfo} @ONLY)
install(FILES ${relief_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# What lintian is told to leave alone (packaging/lintian-overrides says what and why).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME relief)

# The last install rule: which folders this install created, for make uninstall.
relief_note_created_folders(
    ${CMAKE_INSTALL_BINDIR} lib/relief ${CMAKE_INSTALL_DATADIR}/relief ${CMAKE_INSTALL_MANDIR}/man6
    ${CMAKE_INSTALL_DOCDIR}/docs/screenshots ${CMAKE_INSTALL_DATADIR}/applications
    ${relief_icon_folders} ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
    ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# make uninstall: what install_manifest.txt lists, and the emptied folders the installs created.
add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
            -DDESTDIR_FILE=${RELIEF_INSTALL_DESTDIR_FILE}
            -DCREATED_FOLDERS=${RELIEF_CREATED_FOLDERS_FILE}
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing what cmake --install put in place" VERBATIM)
