# lumare_settings: the player's settings file (chat address, volumes), read with QtCore only.
# Included by ui/ and by the settings test; whichever comes first defines the target.
if(NOT TARGET lumare_settings)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  add_library(lumare_settings STATIC ${PROJECT_SOURCE_DIR}/ui/settings.cpp)
  target_include_directories(lumare_settings PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(lumare_settings PUBLIC lumare_options PRIVATE lumare_data_base Qt6::Core)
endif()
