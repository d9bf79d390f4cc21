# The association operations, kind numbers and destructor teardown of the model classes are
# generated from assoc/model.assoc.
set(_adir ${CMAKE_CURRENT_SOURCE_DIR}/assoc)
set(_gen_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/include)
set(_gen_hdr ${_gen_inc}/mvdata/assoc_gen.h)
set(_gen_src ${CMAKE_CURRENT_BINARY_DIR}/generated/assoc_gen.cpp)

add_custom_command(
  OUTPUT ${_gen_hdr} ${_gen_src}
  COMMAND ${MRV_TCLSH} ${_adir}/assoc_gen.tcl ${_adir}/model.assoc ${_gen_hdr} ${_gen_src}
  DEPENDS ${_adir}/assoc_gen.tcl ${_adir}/assoc_read.tcl ${_adir}/write_file.tcl ${_adir}/model.assoc
  COMMENT "Generating the results model's associations"
  VERBATIM)

target_sources(${MRV_COMPONENT} PRIVATE ${_gen_src} ${_gen_hdr})
target_include_directories(${MRV_COMPONENT} PUBLIC ${_gen_inc})
