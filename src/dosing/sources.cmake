# Model sources: standard C++ only.
target_sources(scalora_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/coagulant_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dosing_sets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/usage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/biocide_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dechlor_model.cpp
)

if(SCALORA_BUILD_UI)
  # Qt sources: the windows, in ui/.
  target_sources(scalora_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/coagulant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/dosing_sets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/usage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/biocide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/dechlor.cpp
  )
endif()
