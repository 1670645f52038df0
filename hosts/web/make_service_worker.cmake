# Writes the page's service worker: the program list (programs.js), the hash of every file of
# the page, and the worker itself (offline.js). Run as
#   cmake -DPAGE_DIR=... -DPROGRAMS=.../programs.js -DWORKER=.../offline.js
#         -DFILES="index.html;page.js;..." -P make_service_worker.cmake

set(hashes "")
foreach(name ${FILES})
    file(SHA256 ${PAGE_DIR}/${name} hash)
    string(SUBSTRING ${hash} 0 16 hash)
    string(APPEND hashes "  '${name}': '${hash}',\n")
endforeach()
file(READ ${PROGRAMS} programs)
file(READ ${WORKER} worker)
file(WRITE ${PAGE_DIR}/offline.js.new
     "// Written by the build (hosts/web/make_service_worker.cmake) from programs.js and offline.js.\n"
     "${programs}\n"
     "// The hash of each file of the page as this build wrote it.\n"
     "self.reliefPageFiles = {\n${hashes}};\n\n${worker}")
file(RENAME ${PAGE_DIR}/offline.js.new ${PAGE_DIR}/offline.js)
