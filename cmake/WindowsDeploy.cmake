# On Windows a program carries the Qt it loads beside it: the Qt DLLs and the
# platform plugins (windows for the desktop, offscreen for tests without
# one), so that its folder runs on a machine that has nothing installed. The
# C and C++ run-time libraries are linked into the programs and into Qt's
# DLLs, TagLib and zlib statically, so nothing else is needed.

set(ORVANTA_QT_PLATFORMS Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin)

# orvanta_deploy_qt(TARGET): after each build, the DLLs the program loads and
# the platform plugins are copied next to it, so it runs from the build
# folder too.
function(orvanta_deploy_qt target)
  set(platforms)
  foreach(plugin ${ORVANTA_QT_PLATFORMS})
    list(APPEND platforms $<TARGET_FILE:${plugin}>)
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${target}>
            $<TARGET_FILE_DIR:${target}>
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${platforms}
            $<TARGET_FILE_DIR:${target}>/platforms
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()

# orvanta_install_qt(): the same into the installed folder.
function(orvanta_install_qt)
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets RUNTIME DESTINATION .)
  install(IMPORTED_RUNTIME_ARTIFACTS ${ORVANTA_QT_PLATFORMS} LIBRARY DESTINATION platforms)
endfunction()
