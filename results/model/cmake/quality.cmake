# The quality model (objects, categories, models, their file and the components' value sets)
# lives in its own folder of mvdata, with its own test program.
file(GLOB _quality_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/quality/src/*.cpp)
target_sources(${MRV_COMPONENT} PRIVATE ${_quality_srcs})
target_include_directories(${MRV_COMPONENT} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/quality/include)

file(GLOB _quality_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/quality/tests/*.cpp)
if(_quality_tests)
  mrv_test(${MRV_COMPONENT}_quality_tests SOURCES ${_quality_tests} LIBS ${MRV_COMPONENT})
  if(TARGET ${MRV_COMPONENT}_quality_tests)
    # The model's test helpers are shared.
    target_include_directories(${MRV_COMPONENT}_quality_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
endif()

# The file writer replaces files through the platform layer.
target_link_libraries(${MRV_COMPONENT} PRIVATE mvplatform)
