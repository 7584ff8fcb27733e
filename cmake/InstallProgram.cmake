include(GNUInstallDirs)

# orvanta_install_program(TARGET): the program into bin/; on Windows into the
# top of the installed folder, beside the DLLs it loads. A stripped install
# (`cmake --install --strip`, and the package) also drops the compiler's
# .comment and .note sections, which strip alone keeps, as Debian's own
# packages do.
if(WIN32)
  set(ORVANTA_PROGRAM_DIR .)
else()
  set(ORVANTA_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
endif()

function(orvanta_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${ORVANTA_PROGRAM_DIR})
  if(CMAKE_STRIP)
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ORVANTA_PROGRAM_DIR}/$<TARGET_FILE_NAME:${target}>")
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endif()
endfunction()
