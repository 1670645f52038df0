# Run by cpack before it packages (CPACK_PROJECT_CONFIG_FILE): the package's Depends and
# Recommends from the built binaries, by dpkg-shlibdeps. The libraries of the programs and of the
# command's modules (picture import, recording) are Depends; the window module's are Recommends,
# less those already in Depends (dpkg-shlibdeps keeps each package in its strongest field).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
include(${CPACK_RELIEF_BINARIES})
find_program(RELIEF_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT RELIEF_DPKG_SHLIBDEPS)
    message(FATAL_ERROR "The package's dependencies need dpkg-shlibdeps (dpkg-dev; tools/setup.sh "
                        "test installs it)")
endif()
# dpkg-shlibdeps reads binaries where a package is staged (a folder holding DEBIAN), beside an
# empty debian/control: copies of the built ones, under their installed names.
set(scratch ${CPACK_RELIEF_SHLIBDEPS_FOLDER})
set(staged ${scratch}/debian/relief)
file(REMOVE_RECURSE ${scratch})
file(WRITE ${scratch}/debian/control "")
file(MAKE_DIRECTORY ${staged}/DEBIAN)
file(COPY ${relief_programs} DESTINATION ${staged}/usr/bin)
file(COPY ${relief_command_modules} DESTINATION ${staged}/usr/lib/relief)
set(arguments)
foreach(program IN LISTS relief_programs)
    get_filename_component(name ${program} NAME)
    list(APPEND arguments -e${staged}/usr/bin/${name})
endforeach()
foreach(module IN LISTS relief_command_modules)
    get_filename_component(name ${module} NAME)
    list(APPEND arguments -e${staged}/usr/lib/relief/${name})
endforeach()
if(relief_module)
    file(COPY ${relief_module} DESTINATION ${staged}/usr/lib/relief)
    get_filename_component(name ${relief_module} NAME)
    list(APPEND arguments -dRecommends -e${staged}/usr/lib/relief/${name})
endif()
execute_process(COMMAND ${RELIEF_DPKG_SHLIBDEPS} -O ${arguments}
                WORKING_DIRECTORY ${scratch}
                OUTPUT_VARIABLE fields
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${scratch})
foreach(field Depends Recommends)
    string(TOUPPER ${field} name)
    if(fields MATCHES "shlibs:${field}=([^\n]*)")
        set(CPACK_DEBIAN_PACKAGE_${name} "${CMAKE_MATCH_1}")
    endif()
endforeach()
