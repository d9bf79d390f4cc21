# The quality model (objects, categories, models, their file and the components' value sets):
# its own folder of the model layer (see ../CMakeLists.txt for why it is no layer of its own),
# with its own test program.
file(GLOB _quality_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/quality/src/*.cpp)
target_sources(${MRV_COMPONENT} PRIVATE ${_quality_srcs})
target_include_directories(${MRV_COMPONENT} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/quality/include)

file(GLOB _quality_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/quality/tests/*.cpp)
if(_quality_tests)
  mrv_test(mvdata_quality_tests SOURCES ${_quality_tests} LIBS ${MRV_COMPONENT})
  if(TARGET mvdata_quality_tests)
    # The model's test helpers are shared.
    target_include_directories(mvdata_quality_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endif()
