# On Windows a program carries the Qt it loads beside it: the Qt DLLs and the
# platform plugins (windows for the desktop, offscreen for tests without
# one), so that its folder runs on a machine that has nothing installed. The
# C and C++ run-time libraries are linked into the programs and into Qt's
# DLLs, TagLib and zlib statically, so nothing else is needed.

set(ORVANTA_QT_PLATFORMS Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin)

# Qt's own texts (the file dialog's, a box's OK and Cancel) in each language
# the program is translated into: Qt's .qm files are the same on every
# platform, so they come from the build machine's Qt translations (Debian's
# qt6-translations-l10n). They go into translations/ beside the program: a
# Qt whose Qt6Core.dll lies beside the program takes the program's folder
# for its own prefix, as it does for any deployed program, and looks there.
set(ORVANTA_QT_TRANSLATIONS)
file(GLOB program_translations "${PROJECT_SOURCE_DIR}/translations/orvanta_*.ts")
foreach(ts ${program_translations})
  string(REGEX REPLACE ".*/orvanta_(.*)\\.ts$" "\\1" language "${ts}")
  find_file(ORVANTA_QTBASE_${language} qtbase_${language}.qm
    PATHS "${QT_HOST_PATH}/share/qt6/translations"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ORVANTA_QTBASE_${language})
    message(FATAL_ERROR "qtbase_${language}.qm not found: install qt6-translations-l10n, "
                        "or the program's ${language} windows would show Qt's texts in English")
  endif()
  list(APPEND ORVANTA_QT_TRANSLATIONS "${ORVANTA_QTBASE_${language}}")
endforeach()

# orvanta_deploy_qt(TARGET): after each build, the DLLs the program loads,
# the platform plugins and Qt's translations are copied next to it,
# so it runs from the build folder too.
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
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVANTA_QT_TRANSLATIONS}
            $<TARGET_FILE_DIR:${target}>/translations
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()

# orvanta_install_qt(): the same into the installed folder.
function(orvanta_install_qt)
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets RUNTIME DESTINATION .)
  install(IMPORTED_RUNTIME_ARTIFACTS ${ORVANTA_QT_PLATFORMS} LIBRARY DESTINATION platforms)
  install(FILES ${ORVANTA_QT_TRANSLATIONS} DESTINATION translations)
endfunction()
