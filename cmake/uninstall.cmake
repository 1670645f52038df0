# make uninstall (cmake -P): removes every file the last `cmake --install` wrote, as its
# install_manifest.txt lists them, then the folders the installs created that are left empty.
# A path that is now a folder is left alone, a symbolic link is removed as itself (never what
# it points to), and a folder is removed only while empty (rmdir), so nothing else is touched.
#
# The manifest's paths are under the install's DESTDIR, which the install wrote down beside it
# (cmake/install_folders.cmake): the one in force now does not matter.
#
#   cmake -DMANIFEST=B/install_manifest.txt -DDESTDIR_FILE=B/install_destdir.txt
#         -DCREATED_FOLDERS=B/install_created_folders.txt -P cmake/uninstall.cmake

if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "make uninstall: there is no ${MANIFEST}: nothing was installed from "
                        "this build (cmake --install writes it), so nothing is removed")
endif()
set(destdir)
if(EXISTS "${DESTDIR_FILE}")
    file(READ "${DESTDIR_FILE}" destdir)
endif()
# cpack installs into a scratch tree of its own (as DESTDIR) and leaves its list in the same place.
if(destdir MATCHES "/_CPack_Packages/")
    message(FATAL_ERROR "make uninstall: ${MANIFEST} lists the files of the last package build "
                        "(make package), not of an install: cmake --install again, then "
                        "uninstall")
endif()
file(STRINGS "${MANIFEST}" listed)
set(installed)
foreach(path IN LISTS listed)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "make uninstall: ${MANIFEST} holds a relative path: ${path}")
    endif()
    list(APPEND installed "${destdir}${path}")
endforeach()

set(removed 0)
set(parents)
foreach(path IN LISTS installed)
    get_filename_component(parent "${path}" DIRECTORY)
    list(APPEND parents "${parent}")
    if(IS_SYMLINK "${path}" OR (EXISTS "${path}" AND NOT IS_DIRECTORY "${path}"))
        file(REMOVE "${path}")
        math(EXPR removed "${removed} + 1")
    elseif(IS_DIRECTORY "${path}")
        message(WARNING "make uninstall: ${path} is a folder now; left alone")
    endif()
endforeach()
list(LENGTH installed count)
message(STATUS "Removed ${removed} of the ${count} files ${MANIFEST} lists")

# The folders the installs created, deepest first: those that held an installed file, and the
# folders above those.
set(created)
if(EXISTS "${CREATED_FOLDERS}")
    file(STRINGS "${CREATED_FOLDERS}" created)
endif()
set(emptied)
foreach(folder IN LISTS created)
    foreach(parent IN LISTS parents)
        string(FIND "${parent}/" "${folder}/" at)
        if(at EQUAL 0)
            list(APPEND emptied "${folder}")
            break()
        endif()
    endforeach()
endforeach()
list(SORT emptied ORDER DESCENDING)
foreach(folder IN LISTS emptied)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
        execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE ignored ERROR_QUIET)
    endif()
endforeach()
