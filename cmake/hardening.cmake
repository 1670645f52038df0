# Debian's hardening flags, as dpkg-buildflags (dpkg-dev) gives them with every hardening
# feature on (DEB_BUILD_MAINT_OPTIONS=hardening=+all): on Debian 12 a strong stack protector,
# _FORTIFY_SOURCE=2, -Wformat -Werror=format-security, RELRO and BIND_NOW; taken from
# dpkg-buildflags itself, so that the build follows what Debian's packages get. Its -g and -O2
# are left out (the build type says those), and so is its -ffile-prefix-map, which names the
# folder cmake runs in. PIE is asked for by name (below), though Debian's compilers make it
# already.
# The release preset and those built on it (the package, clang, arm64) turn this on.
find_program(RELIEF_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT RELIEF_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "RELIEF_HARDENING needs dpkg-buildflags (dpkg-dev; tools/setup.sh "
                        "installs it), or turn it off: -DRELIEF_HARDENING=OFF")
endif()

function(relief_debian_flags kind out_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                "DEB_${kind}_MAINT_STRIP=-g -O2" ${RELIEF_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-ffile-prefix-map=")
    set(${out_var} ${flags} PARENT_SCOPE)
endfunction()

relief_debian_flags(CPPFLAGS relief_hardening_cppflags)
relief_debian_flags(CXXFLAGS relief_hardening_cxxflags)
relief_debian_flags(LDFLAGS relief_hardening_ldflags)
add_compile_options(${relief_hardening_cppflags} ${relief_hardening_cxxflags})
add_link_options(${relief_hardening_ldflags})

# PIE as Debian's compilers make it by default: -fPIE for the code of executables and of the
# static libraries they link (-fPIC, which the window module's code has, would keep calls
# between a library's own functions from being inlined), -pie to link executables.
add_compile_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:POSITION_INDEPENDENT_CODE>>>:-fPIE>)
add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>)
list(JOIN relief_hardening_cppflags " " shown_cppflags)
list(JOIN relief_hardening_cxxflags " " shown_cxxflags)
list(JOIN relief_hardening_ldflags " " shown_ldflags)
message(STATUS "Hardening: ${shown_cppflags} ${shown_cxxflags} ${shown_ldflags}, PIE")
