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
  # Qt sources: windows (and, in platform/, the layer under them).
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AnalysisEntry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImportData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PlantInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RawWater.cpp
    ${CMAKE_CURRENT_LIST_DIR}/newbrineWater.cpp
  )
endif()
