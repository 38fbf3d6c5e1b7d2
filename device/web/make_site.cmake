# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# Completes the site around the compiled program: copies the page's files and icons in, writes
# the worker with the SHA-256 of every file it keeps (it checks them) and their hash as its
# version, and writes a .br and a .gz beside each file that is not compressed already. Run
# again on a site whose files changed, it makes a new version.
#   -DSITE=<dir> -DWORKER_IN=<sw.js.in> [-DINPUTS=<a|b|...> -DNAMES=<their names in the site>]
#   [-DBROTLI=brotli -DGZIP=gzip]
string(REPLACE "|" ";" INPUTS "${INPUTS}")
string(REPLACE "|" ";" NAMES "${NAMES}")
list(LENGTH INPUTS count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET INPUTS ${i} from)
    list(GET NAMES ${i} name)
    configure_file(${from} ${SITE}/${name} COPYONLY)
  endforeach()
endif()

set(kept index.html page.css start.js telvardiquosmena.js telvardiquosmena.wasm
    manifest.webmanifest icon-32.png icon-192.png icon-512.png icon-maskable-512.png)
set(digests "")
file(SHA256 ${SITE}/index.html page_digest)
set(files "['./', '${page_digest}']")
foreach(name ${kept})
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "the site has no ${name}")
  endif()
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${digest} ${name}\n")
  string(APPEND files ", ['${name}', '${digest}']")
endforeach()
string(SHA256 hash "${digests}")
string(SUBSTRING ${hash} 0 16 TVQ_SITE_HASH)
set(TVQ_SITE_FILES ${files})
configure_file(${WORKER_IN} ${SITE}/sw.js @ONLY)

if(NOT BROTLI)
  set(BROTLI brotli)
endif()
if(NOT GZIP)
  set(GZIP gzip)
endif()
foreach(name index.html page.css start.js telvardiquosmena.js telvardiquosmena.wasm
             manifest.webmanifest sw.js)
  execute_process(COMMAND ${BROTLI} -f -q 11 -o ${SITE}/${name}.br ${SITE}/${name}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "brotli of ${name} failed")
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -c ${SITE}/${name} OUTPUT_FILE ${SITE}/${name}.gz
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of ${name} failed")
  endif()
endforeach()
