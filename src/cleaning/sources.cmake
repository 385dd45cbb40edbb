# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cleaning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cleaning_report.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: the windows, in ui/.
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/cleaning_array.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/cleaning_selection.cpp
  )
endif()
