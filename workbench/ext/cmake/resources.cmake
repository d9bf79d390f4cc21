# The extension's images (resources/images.tcl) into <install>/data/mvplugin/, made by the build.
set(_mvplugin_images_dir ${MRV_INSTALL_DIR}/data/mvplugin)
set(_mvplugin_images ${_mvplugin_images_dir}/1000.png ${_mvplugin_images_dir}/1002.png
    ${_mvplugin_images_dir}/1003.png ${_mvplugin_images_dir}/129.png ${_mvplugin_images_dir}/1029.png ${_mvplugin_images_dir}/1001.png
    ${_mvplugin_images_dir}/1021.png)
add_custom_command(OUTPUT ${_mvplugin_images}
  COMMAND ${MRV_TCLSH} ${CMAKE_CURRENT_SOURCE_DIR}/resources/images.tcl ${_mvplugin_images_dir}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/images.tcl
  COMMENT "Drawing the extension's images")
add_custom_target(mvplugin_images ALL DEPENDS ${_mvplugin_images})
add_dependencies(mvplugin mvplugin_images)
