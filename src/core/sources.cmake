# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/chemistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fieldlist.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_refresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numtext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ranges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/safe_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/value.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: the windows, in ui/.
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/about_windows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/file_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/main_scl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/mdi_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/preferences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/splash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/typed_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/unsaved_edits.cpp
  )
endif()
