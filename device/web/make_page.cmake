# Writes the page with the program's own icon inlined as its favicon, so the site stays three
# files and asks for nothing else. -DPAGE_IN=... -DPAGE_OUT=... [-DICON_PNG=...]
file(READ ${PAGE_IN} page)
if(ICON_PNG AND EXISTS ${ICON_PNG})
  execute_process(COMMAND base64 -w0 ${ICON_PNG} OUTPUT_VARIABLE icon RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "base64 of ${ICON_PNG} failed")
  endif()
  string(REPLACE "<link rel=\"icon\" href=\"data:,\">"
                 "<link rel=\"icon\" type=\"image/png\" href=\"data:image/png;base64,${icon}\">"
                 page "${page}")
endif()
file(WRITE ${PAGE_OUT} "${page}")
