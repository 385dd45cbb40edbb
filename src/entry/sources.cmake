# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/brine_water.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importers_fields.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: windows (and, in platform/, the layer under them).
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ImportData.cpp
  )
endif()
