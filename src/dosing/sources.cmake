# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/coagulant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dosing_sets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/usage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/biocide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dechlor.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: windows (and, in platform/, the layer under them).
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Coagulant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChemDoseSumm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChemUseSum2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Biocide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Dechlor.cpp
  )
endif()
