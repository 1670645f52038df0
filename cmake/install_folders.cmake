# Which folders an install creates, for make uninstall (cmake/uninstall.cmake) to remove again
# once they are empty, and no other: a folder that was there before the install stays.
#
# Install scripts run under no policies of ours: no IN_LIST, no other newer syntax.
# Included before any install rule: the first rule notes which of the install's folders are
# missing under $DESTDIR/prefix (the prefix and the folders above it included), the last
# (relief_note_created_folders, after every rule) writes those it then finds, with the ones
# noted by earlier installs, to install_created_folders.txt beside install_manifest.txt, and
# the install's DESTDIR to install_destdir.txt.
# The folders looked at are the ones the install rules name (relief_note_created_folders'
# arguments); a folder that gets a file without being named is kept by uninstall, and the
# install says so.

set(RELIEF_INSTALL_FOLDERS_FILE ${CMAKE_BINARY_DIR}/install_folders.txt)
set(RELIEF_CREATED_FOLDERS_FILE ${CMAKE_BINARY_DIR}/install_created_folders.txt)
# The manifest's paths leave DESTDIR out: the install's own is kept beside it.
set(RELIEF_INSTALL_DESTDIR_FILE ${CMAKE_BINARY_DIR}/install_destdir.txt)
install(CODE "
    set(relief_install_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(STRINGS \"${RELIEF_INSTALL_FOLDERS_FILE}\" relief_folders)
    set(relief_missing_folders)
    set(relief_above \"\${relief_install_root}\")
    while(NOT IS_DIRECTORY \"\${relief_above}\")
        list(APPEND relief_missing_folders \"\${relief_above}\")
        get_filename_component(relief_above \"\${relief_above}\" DIRECTORY)
    endwhile()
    foreach(relief_folder IN LISTS relief_folders)
        if(NOT IS_DIRECTORY \"\${relief_install_root}/\${relief_folder}\")
            list(APPEND relief_missing_folders \"\${relief_install_root}/\${relief_folder}\")
        endif()
    endforeach()")

# The last install rule; FOLDERS the install's folders relative to the prefix, each with the
# folders above it.
function(relief_note_created_folders)
    set(folders)
    foreach(folder IN LISTS ARGN)
        while(folder)
            list(APPEND folders ${folder})
            get_filename_component(folder ${folder} DIRECTORY)
        endwhile()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(JOIN folders "\n" lines)
    file(WRITE ${RELIEF_INSTALL_FOLDERS_FILE} "${lines}\n")
    install(CODE "
    set(relief_created)
    if(EXISTS \"${RELIEF_CREATED_FOLDERS_FILE}\")
        file(STRINGS \"${RELIEF_CREATED_FOLDERS_FILE}\" relief_created)
    endif()
    foreach(relief_folder IN LISTS relief_missing_folders)
        if(IS_DIRECTORY \"\${relief_folder}\")
            list(APPEND relief_created \"\${relief_folder}\")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES relief_created)
    list(JOIN relief_created \"\\n\" relief_lines)
    file(WRITE \"${RELIEF_CREATED_FOLDERS_FILE}\" \"\${relief_lines}\\n\")
    file(WRITE \"${RELIEF_INSTALL_DESTDIR_FILE}\" \"\$ENV{DESTDIR}\")
    set(relief_untracked)
    foreach(relief_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        get_filename_component(relief_folder \"\${relief_file}\" DIRECTORY)
        file(RELATIVE_PATH relief_folder \"\${CMAKE_INSTALL_PREFIX}\" \"\${relief_folder}\")
        list(FIND relief_folders \"\${relief_folder}\" relief_at)
        if(relief_at EQUAL -1 AND relief_folder)
            list(APPEND relief_untracked \"\${relief_folder}\")
        endif()
    endforeach()
    if(relief_untracked)
        list(REMOVE_DUPLICATES relief_untracked)
        message(WARNING \"make uninstall will keep these folders, which \"
                        \"relief_note_created_folders does not name: \${relief_untracked}\")
    endif()")
endfunction()
