# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/cleaning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cleaning_report.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: windows (and, in platform/, the layer under them).
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Cleaning1.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cleaning2.cpp
  )
endif()
