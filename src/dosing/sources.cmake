# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dosing_sets.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: windows (and, in platform/, the layer under them).
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ChemDoseSumm.cpp
  )
endif()
