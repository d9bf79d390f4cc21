# The computed metrics (the table, the engines and their passes) live in their own folder of
# mvdata, with their own test program.
file(GLOB _metrics_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/metrics/src/*.cpp)
target_sources(${MRV_COMPONENT} PRIVATE ${_metrics_srcs})
target_include_directories(${MRV_COMPONENT} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/metrics/include)

file(GLOB _metrics_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/metrics/tests/*.cpp)
if(_metrics_tests)
  mrv_test(${MRV_COMPONENT}_metrics_tests SOURCES ${_metrics_tests} LIBS ${MRV_COMPONENT})
  if(TARGET ${MRV_COMPONENT}_metrics_tests)
    target_include_directories(${MRV_COMPONENT}_metrics_tests PRIVATE
                               ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_compile_definitions(${MRV_COMPONENT}_metrics_tests PRIVATE
      MRV_METRICS_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/metrics/tests/data")
  endif()
endif()
