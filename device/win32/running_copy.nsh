; SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
; SPDX-License-Identifier: MIT
; Shared by the installer and the uninstaller: a running copy of the program holds its .exe,
; which can then be neither replaced nor removed. The program's window (its class is the
; program's name) ends on WM_CLOSE as on E. Asked first unless silent; in silent mode closed.

!macro TVQ_CLOSE_RUNNING_COPY
  FindWindow $0 "${NAME}" ""
  ${If} $0 <> 0
    MessageBox MB_OKCANCEL|MB_ICONEXCLAMATION \
      "${NAME} is running. OK closes it and goes on; Cancel stops here." /SD IDOK IDOK +2
    Quit
    DetailPrint "Closing ${NAME}"
    StrCpy $1 0
    ${Do}
      FindWindow $0 "${NAME}" ""
      ${If} $0 = 0
        ${Break}
      ${EndIf}
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
      Sleep 100
      IntOp $1 $1 + 1
    ${LoopUntil} $1 >= 100
  ${EndIf}
!macroend

; Deletes FILE, waiting up to 10 s for a closing program to let it go.
!macro TVQ_DELETE_WAITING FILE
  StrCpy $1 0
  ${Do}
    ClearErrors
    Delete "${FILE}"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $1 $1 + 1
  ${LoopUntil} $1 >= 100
!macroend
