# The program icon, the About window's pictures and installation as a desktop program.
# Included from this folder's CMakeLists.txt after the targets zelvane_app and zelvane exist.
include(GNUInstallDirs)

target_sources(zelvane_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AppIcon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AboutPictures.cpp)

# The 256 pixel PNG icon is drawn by the same code as the window icon, at build time.
add_executable(zelvane_iconpng
    ${CMAKE_CURRENT_LIST_DIR}/resources/WriteIconPng.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppIcon.cpp)
target_include_directories(zelvane_iconpng PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zelvane_iconpng PRIVATE Qt6::Gui)
set(ZELVANE_ICON_PNG ${CMAKE_CURRENT_BINARY_DIR}/zelvane.png)
add_custom_command(OUTPUT ${ZELVANE_ICON_PNG}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:zelvane_iconpng> ${ZELVANE_ICON_PNG} 256
    DEPENDS zelvane_iconpng
    COMMENT "Drawing the 256 pixel program icon")
add_custom_target(zelvane_icon_png ALL DEPENDS ${ZELVANE_ICON_PNG})

get_filename_component(ZELVANE_DATA ${CMAKE_CURRENT_LIST_DIR}/../../data ABSOLUTE)
if(TARGET zelvane)
    install(TARGETS zelvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${ZELVANE_DATA}/zelvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELVANE_DATA}/zelvane-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zelvane.xml)
install(FILES ${ZELVANE_DATA}/zelvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ZELVANE_ICON_PNG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
