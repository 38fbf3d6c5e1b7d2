# SPDX-FileCopyrightText: 2026 The telvardiquosmena developers
# SPDX-License-Identifier: MIT
# The browser home: its key translation here, and the site that `make web` builds in headless
# Chromium and Firefox (tests/web/browser_test.mjs, with puppeteer-core from
# tests/web/package-lock.json) and in WebKitGTK over WebDriver.
tvq_add_test(web_keys_tests
  SOURCES web/web_keys_test.cpp ${PROJECT_SOURCE_DIR}/device/web/web_keys.cpp
  LIBS device_machine)

# The site is built by emscripten, never with sanitizers; the sanitizer build has nothing to
# add to it, nor has any build but the desktop's (make test runs them there).
if(NOT TVQ_SANITIZE AND TVQ_HOST STREQUAL "sdl")
  set(site ${TVQ_WEB_DIR}/site)
  # The headless build whose program the page's fuzz replays its keys and presses through.
  set(TVQ_HEADLESS_DIR ${PROJECT_SOURCE_DIR}/build-headless CACHE PATH
      "The headless build (make check builds it) whose program replays the page's fuzz")
  find_program(TVQ_NODE node)
  if(TVQ_NODE)
    # One run a browser; the driver picks the browser from TVQ_BROWSER (WebKit: WebKitGTK's
    # MiniBrowser over WebDriver, tests/web/webdriver.mjs).
    foreach(browser chromium firefox webkit)
      set(name web_browser_tests_${browser})
      if(browser STREQUAL chromium)
        set(name web_browser_tests)
      endif()
      add_test(NAME ${name}
        COMMAND ${TVQ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/browser_test.mjs ${site}
                ${CMAKE_CURRENT_SOURCE_DIR}/golden ${CMAKE_BINARY_DIR}/generated/font_cp437.cpp)
      # 77: the site, the driver or the browser is missing (make test provides all three);
      # under CI (CI set) that is a failure instead.
      set_tests_properties(${name} PROPERTIES ENVIRONMENT TVQ_BROWSER=${browser}
                           SKIP_RETURN_CODE 77 TIMEOUT 300)
    endforeach()
    foreach(browser chromium firefox)
      # 30 s of seeded random input without E or EXIT TO DOS must leave the program running
      # (make web-storm runs 5 minutes).
      add_test(NAME web_storm_${browser}
        COMMAND ${TVQ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/storm.mjs ${site} 30 1)
      set_tests_properties(web_storm_${browser} PROPERTIES ENVIRONMENT TVQ_BROWSER=${browser}
                           SKIP_RETURN_CODE 77 TIMEOUT 180)
      # axe-core's rules on the running page and after the end: no violation.
      add_test(NAME web_axe_${browser}
        COMMAND ${TVQ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/axe_test.mjs ${site})
      set_tests_properties(web_axe_${browser} PROPERTIES ENVIRONMENT TVQ_BROWSER=${browser}
                           SKIP_RETURN_CODE 77 TIMEOUT 120)
    endforeach()
    foreach(browser chromium firefox webkit)
      # 20,000 seeded random events on the page, checked against the core after every batch
      # and replayed through the headless program (make web-fuzz runs a million).
      add_test(NAME web_fuzz_${browser}
        COMMAND ${TVQ_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_fuzz.mjs ${site}
                ${TVQ_HEADLESS_DIR}/bin/telvardiquosmena-headless 20000 1)
      set_tests_properties(web_fuzz_${browser} PROPERTIES ENVIRONMENT TVQ_BROWSER=${browser}
                           SKIP_RETURN_CODE 77 TIMEOUT 180)
    endforeach()
  elseif(DEFINED ENV{CI})
    # Under CI a test that cannot run fails; it is never left out unseen.
    add_test(NAME web_browser_tests COMMAND ${CMAKE_COMMAND} -E false)
    message(WARNING "node not found: web_browser_tests fails")
  else()
    message(STATUS "node not found: the browser tests are left out")
  endif()
endif()
