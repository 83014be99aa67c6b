# Installs zukei as a desktop program: the executable, a menu entry and its icon, in the
# places desktops look (freedesktop.org menu and icon theme specifications).
include(GNUInstallDirs)

if(TARGET zukei)
  install(TARGETS zukei RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zukei.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zukei.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
