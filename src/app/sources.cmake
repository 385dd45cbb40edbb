# The scalora executable: the windows' library and main(). Built at the top
# of the build folder, where scripts/scalora.sh runs it.
add_executable(scalora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(scalora PRIVATE scalora_ui)
set_target_properties(scalora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
install(TARGETS scalora RUNTIME DESTINATION bin)
