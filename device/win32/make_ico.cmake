# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# Makes a Windows icon file from PNG pictures: cmake -DICO=out.ico -DOBJCOPY=... -DPNGS=a|b|...
# -P make_ico.cmake. Every entry stays a PNG, which Windows reads at every size. CMake writes
# no zero bytes itself, so the header is written as Intel HEX text and the toolchain's
# objcopy turns it into bytes.

function(hex_byte value out)  # two hex digits
  math(EXPR v "${value} & 255" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${v}" 2 -1 v)
  string(LENGTH "${v}" n)
  if(n EQUAL 1)
    set(v "0${v}")
  endif()
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

function(append_le bytes value count)  # little-endian, count bytes
  set(list ${${bytes}})
  foreach(i RANGE 1 ${count})
    math(EXPR b "${value} & 255")
    list(APPEND list ${b})
    math(EXPR value "${value} >> 8")
  endforeach()
  set(${bytes} ${list} PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" PNGS "${PNGS}")
list(LENGTH PNGS count)
set(header "")
append_le(header 0 2)          # reserved
append_le(header 1 2)          # type: icon
append_le(header ${count} 2)
math(EXPR offset "6 + 16 * ${count}")
foreach(png ${PNGS})
  file(READ "${png}" ihdr OFFSET 16 LIMIT 8 HEX)  # width and height, big-endian
  string(SUBSTRING "${ihdr}" 0 8 w)
  string(SUBSTRING "${ihdr}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(w GREATER 256 OR h GREATER 256)
    message(FATAL_ERROR "${png} is ${w} x ${h}; an icon entry is at most 256 x 256")
  endif()
  file(SIZE "${png}" size)
  append_le(header ${w} 1)       # 256 is written as 0
  append_le(header ${h} 1)
  append_le(header 0 2)          # no palette, reserved
  append_le(header 1 2)          # planes
  append_le(header 32 2)         # bits a pixel
  append_le(header ${size} 4)
  append_le(header ${offset} 4)
  math(EXPR offset "${offset} + ${size}")
endforeach()

# Intel HEX: records of up to 16 bytes, each with its length, address, type and checksum.
set(text "")
list(LENGTH header total)
set(address 0)
while(address LESS total)
  math(EXPR left "${total} - ${address}")
  set(n 16)
  if(left LESS 16)
    set(n ${left})
  endif()
  math(EXPR sum "${n} + (${address} >> 8) + (${address} & 255)")
  hex_byte(${n} line)
  hex_byte("${address} >> 8" a1)
  hex_byte("${address}" a2)
  set(line ":${line}${a1}${a2}00")
  math(EXPR last "${address} + ${n} - 1")
  foreach(i RANGE ${address} ${last})
    list(GET header ${i} b)
    math(EXPR sum "${sum} + ${b}")
    hex_byte(${b} d)
    string(APPEND line "${d}")
  endforeach()
  hex_byte("256 - (${sum} & 255)" check)
  string(APPEND text "${line}${check}\n")
  math(EXPR address "${address} + ${n}")
endwhile()
string(APPEND text ":00000001FF\n")

file(WRITE "${ICO}.header.hex" "${text}")
execute_process(COMMAND "${OBJCOPY}" -I ihex -O binary "${ICO}.header.hex" "${ICO}.header"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy could not write the icon's header")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${ICO}.header" ${PNGS}
                OUTPUT_FILE "${ICO}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ICO}")
endif()
file(REMOVE "${ICO}.header.hex" "${ICO}.header")
