# The browser home: its key translation here, and the site that `make web` builds in headless
# Chromium (tests/web/browser_test.mjs, with puppeteer-core from tests/web/package-lock.json).
tvq_add_test(web_keys_tests
  SOURCES web/web_keys_test.cpp ${PROJECT_SOURCE_DIR}/device/web/web_keys.cpp
  LIBS device_machine)
tvq_add_test(web_caption_tests
  SOURCES web/web_caption_test.cpp ${PROJECT_SOURCE_DIR}/device/web/web_caption.cpp
  LIBS app device_testing)

# The site is built by emscripten, never with sanitizers; the sanitizer build has nothing to
# add to it.
if(NOT TVQ_SANITIZE)
  set(TVQ_WEB_SITE ${PROJECT_SOURCE_DIR}/build-web/site CACHE PATH
      "The web site the browser tests load (make web builds it)")
  find_program(TVQ_NODE node)
  if(TVQ_NODE)
    add_test(NAME web_browser_tests
      COMMAND ${TVQ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/browser_test.mjs ${TVQ_WEB_SITE}
              ${CMAKE_CURRENT_SOURCE_DIR}/golden ${CMAKE_BINARY_DIR}/generated/font_cp437.cpp)
    # 77: the site, the driver or the browser is missing (make test provides all three).
    set_tests_properties(web_browser_tests PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  else()
    message(STATUS "node not found: the browser tests are left out")
  endif()
endif()
