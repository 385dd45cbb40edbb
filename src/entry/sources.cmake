# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/brine_water.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importers_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feed_water.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plant_info.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: the windows, in ui/.
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/analysis_entry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/importers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/plant_info.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/feed_water.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/brine_water.cpp
  )
endif()
