# What `cmake --install` puts below the prefix:
#   bin/velmora-render
#   lib/libvelmora.so, lib/libvelmora-mediaio.so and the modules the engine
#       loads from its own folder (VLWM9.so, VLQT.so, VLDS.so, VLHook.so)
#   share/velmora/docs/ (the help pages, when the tree has them)
#   share/applications, share/mime/packages, share/icons/hicolor (installed
#       by frontend/shell)
# Everything finds its libraries relative to itself, so the tree works at
# any prefix and can be moved.
set(VL_INSTALL_LIBS velmora vl_mediaio vl_backend_ds vl_backend_qt vl_backend_wm9 vl_hook)
install(TARGETS ${VL_INSTALL_LIBS}
  LIBRARY DESTINATION lib)
# The engine and the modules link the media library beside them.
set_target_properties(${VL_INSTALL_LIBS} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS velmora-render RUNTIME DESTINATION bin)
set_target_properties(velmora-render PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")

if(EXISTS ${PROJECT_SOURCE_DIR}/docs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/velmora/docs)
endif()
