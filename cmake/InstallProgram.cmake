include(GNUInstallDirs)

# orvanta_install_program(TARGET): the program into bin/. A stripped install
# (`cmake --install --strip`, and the package) also drops the compiler's
# .comment and .note sections, which strip alone keeps, as Debian's own
# packages do.
function(orvanta_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(CMAKE_STRIP)
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endif()
endfunction()
