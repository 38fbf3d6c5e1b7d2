# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The Windows packages beside the .exe: a .zip of it and the per-user NSIS installer.
#   cmake -DEXE=... -DICO=... -DNSI_IN=... -DOUT_DIR=... -DVERSION=... -DVERSION_QUAD=...
#         -DMAKENSIS=... -P make_package.cmake
set(NAME telvardiquosmena)
set(stage ${OUT_DIR}/package-stage/${NAME})
file(REMOVE_RECURSE ${OUT_DIR}/package-stage)
file(MAKE_DIRECTORY ${stage})
file(COPY ${EXE} DESTINATION ${stage})
set(zip ${OUT_DIR}/${NAME}-${VERSION}-windows-x64.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${NAME}
                WORKING_DIRECTORY ${OUT_DIR}/package-stage RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${zip}")
endif()

set(PROJECT_VERSION ${VERSION})
set(TVQ_VERSION_QUAD ${VERSION_QUAD})
set(TVQ_ICO ${ICO})
set(TVQ_EXE ${EXE})
set(TVQ_INSTALLER ${OUT_DIR}/${NAME}-${VERSION}-setup.exe)
file(SIZE ${EXE} size)
math(EXPR TVQ_EXE_KB "(${size} + 1023) / 1024")
configure_file(${NSI_IN} ${OUT_DIR}/package-stage/installer.nsi @ONLY)
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD ${OUT_DIR}/package-stage/installer.nsi
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis could not write ${TVQ_INSTALLER}")
endif()
file(REMOVE_RECURSE ${OUT_DIR}/package-stage)
message(STATUS "Windows packages: ${zip} and ${TVQ_INSTALLER}")
