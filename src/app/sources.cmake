# The program: it wires the layers together. The window registry and the
# desktop the start-up sequence works over form the scalora_app library,
# which the window tests link too; main() is the executable. Built at the top
# of the build folder, where scripts/scalora.sh runs it.
add_library(scalora_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DesktopEnvironment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_list.cpp
)
target_link_libraries(scalora_app PUBLIC scalora_ui)

add_executable(scalora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(scalora PRIVATE scalora_app)
set_target_properties(scalora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
include(GNUInstallDirs)
install(TARGETS scalora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop's file association for an installation: the desktop entry that
# opens project files with the installed program (named by its full path, from
# the prefix given at install time), their MIME type, and the icon both name.
# The MIME and desktop databases (and the icon cache) of the prefix are
# refreshed when their tools are there and nothing is being staged with DESTDIR.
install(CODE "
  set(SCALORA_ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/assets/scalora.desktop.in\")
  set(SCALORA_ENTRY_OUT \"${CMAKE_BINARY_DIR}/installed/scalora.desktop\")
  set(SCALORA_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(SCALORA_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install_desktop_entry.cmake)
install(FILES ${CMAKE_SOURCE_DIR}/assets/scalora-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/assets/scalora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/assets/scalora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-scalora-project.svg)
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/refresh_desktop.cmake)
