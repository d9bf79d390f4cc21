# The locale folder is fixed on its first request, so it gets a test program of its own, run
# under a language other than the default. The program's own texts are installed where a
# program finds them.
mrv_test(nubbase_locale_tests SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/locale/locale_test.cpp
  LIBS nubbase ENV HARLUND_ATELER_LANGUAGE=fr)
if(TARGET nubbase_locale_tests)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tests/locale/own.str
    ${MRV_INSTALL_DIR}/Locale/en/nubbase_locale_tests.str COPYONLY)
endif()
