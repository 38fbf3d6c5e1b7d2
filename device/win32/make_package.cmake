# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The Windows packages beside the .exe: a .zip and the per-user NSIS installer, both holding
# the .exe, a read-me, the licence and the notices, and the installer the uninstaller too.
#   cmake -DEXE=... -DICO=... -DSRC_DIR=... -DNOTICES=... -DLICENSE=... -DOUT_DIR=...
#         -DVERSION=... -DVERSION_QUAD=... -DEPOCH=... -DMAKENSIS=... -DZIP=...
#         -P make_package.cmake
# The same inputs give the same bytes: every file has the time EPOCH and fixed permissions,
# the .zip lists its entries in a fixed order without owners or extra times, and both NSIS
# programs are made from files of fixed times.
set(NAME telvardiquosmena)
set(work ${OUT_DIR}/package-stage)
set(stage ${work}/${NAME})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${stage})

# Text files as Windows shows them: CRLF line ends.
function(stage_text source name)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${stage}/${name} "${text}")
endfunction()
set(PROJECT_VERSION ${VERSION})
configure_file(${SRC_DIR}/readme.txt.in ${work}/readme.txt @ONLY)
# The source's two SPDX lines are the repository's, not the reader's.
file(READ ${work}/readme.txt readme)
string(REGEX REPLACE "^SPDX-FileCopyrightText:[^\n]*\nSPDX-License-Identifier:[^\n]*\n" "" readme
       "${readme}")
file(WRITE ${work}/readme.txt "${readme}")
stage_text(${work}/readme.txt README.txt)
stage_text(${LICENSE} LICENSE.txt)
stage_text(${NOTICES} NOTICES.txt)
file(COPY_FILE ${EXE} ${stage}/${NAME}.exe)
set(files ${NAME}.exe README.txt LICENSE.txt NOTICES.txt)

set(TVQ_VERSION_QUAD ${VERSION_QUAD})
set(TVQ_ICO ${ICO})
set(TVQ_STAGE ${stage})
set(TVQ_NSIS_DIR ${SRC_DIR})
set(TVQ_INSTALLER ${OUT_DIR}/${NAME}-${VERSION}-setup.exe)
set(TVQ_UNINSTALLER ${stage}/uninstall.exe)

function(fix_times)
  foreach(f ${ARGN})
    file(CHMOD ${f} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND touch --no-dereference --date=@${EPOCH} ${f} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not set the time of ${f}")
    endif()
  endforeach()
endfunction()

function(makensis script)
  execute_process(COMMAND ${MAKENSIS} -V2 -NOCD -INPUTCHARSET UTF8 ${script}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "makensis could not make ${script}")
  endif()
endfunction()

list(TRANSFORM files PREPEND ${stage}/ OUTPUT_VARIABLE staged)
fix_times(${staged})
configure_file(${SRC_DIR}/uninstaller.nsi.in ${work}/uninstaller.nsi @ONLY)
makensis(${work}/uninstaller.nsi)
fix_times(${TVQ_UNINSTALLER})
configure_file(${SRC_DIR}/installer.nsi.in ${work}/installer.nsi @ONLY)
makensis(${work}/installer.nsi)

# The .zip: the folder, then its files in the order above; DOS times read in UTC.
fix_times(${stage})
file(CHMOD ${stage} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(zip ${OUT_DIR}/${NAME}-${VERSION}-windows-x64.zip)
file(REMOVE ${zip})
list(TRANSFORM files PREPEND ${NAME}/ OUTPUT_VARIABLE entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -q -9 ${zip} ${NAME}/ ${entries}
                WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${zip}")
endif()
file(REMOVE_RECURSE ${work})
message(STATUS "Windows packages: ${zip} and ${TVQ_INSTALLER}")
