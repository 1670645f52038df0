# The browser build (the web preset, Emscripten): one wasm target, SIMD128 everywhere, the page
# host only, and no library beyond what the Emscripten sysroot already holds.

# Bulk memory makes every memcpy a memory.copy instruction: without it a copy of 512 bytes or
# more (a frame to the screen, each frame) is a call out to JavaScript.
add_compile_options(-msimd128 -mbulk-memory)
add_link_options(-mbulk-memory)

# Highway is used from its headers alone: Debian ships its sources only as the native library,
# and with one target compiled the dispatch is static. The folder links /usr/include/hwy and
# nothing else, so no native header of /usr/include can shadow the sysroot's.
set(relief_hwy_headers ${CMAKE_BINARY_DIR}/hwy-headers)
file(MAKE_DIRECTORY ${relief_hwy_headers})
if(NOT EXISTS ${relief_hwy_headers}/hwy)
    file(CREATE_LINK /usr/include/hwy ${relief_hwy_headers}/hwy SYMBOLIC)
endif()
add_library(hwy::hwy INTERFACE IMPORTED)
target_include_directories(hwy::hwy SYSTEM INTERFACE ${relief_hwy_headers})

# Only the page host can show a run in a browser.
set(RELIEF_WITH_WINDOW OFF CACHE BOOL "" FORCE)
set(RELIEF_WITH_TERMINAL OFF CACHE BOOL "" FORCE)
set(RELIEF_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Programs run under node at build and test time (the tools, the test suites): the real file
# system, a growing heap, and process.env as the module's environment.
set(RELIEF_NODE_PRE_JS ${PROJECT_SOURCE_DIR}/hosts/web/node_environment.js)
set(RELIEF_NODE_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                             "SHELL:--pre-js ${RELIEF_NODE_PRE_JS}")
