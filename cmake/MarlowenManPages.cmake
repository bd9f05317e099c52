# Manual pages for the packaged programs, made at build time from their own --help and
# --version by help2man, so that a page never says other than the program. The Debian packages
# carry them in /usr/share/man/man1 (the kiosk's with the kiosk, the operator tools' with
# marlowen-tools); a plain `cmake --install` does not.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
find_program(MARLOWEN_HELP2MAN help2man)
if(NOT MARLOWEN_HELP2MAN)
  message(STATUS "help2man not found (Debian package help2man, scripts/install-deps): no manual pages")
  return()
endif()

set(marlowen_man_dir "${CMAKE_BINARY_DIR}/man")
set(marlowen_man_pages)
# marlowen_man_page(target component "one-line description")
function(marlowen_man_page target component description)
  set(page "${marlowen_man_dir}/${target}.1")
  # help2man dates the page by SOURCE_DATE_EPOCH when the build sets it (Debian's do); gzip -n
  # leaves the name and time out of the header.
  add_custom_command(OUTPUT "${page}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${marlowen_man_dir}"
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
      "${MARLOWEN_HELP2MAN}" --no-info --section=1 --name=${description} --output=${page} $<TARGET_FILE:${target}>
    COMMAND gzip -n -9 -f "${page}"
    DEPENDS ${target}
    COMMENT "Manual page for ${target}"
    VERBATIM)
  set(marlowen_man_pages ${marlowen_man_pages} "${page}.gz" PARENT_SCOPE)
  install(FILES "${page}.gz" DESTINATION /usr/share/man/man1 COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

marlowen_man_page(marlowen system "touch kiosk of a residential quarter's sales office")
marlowen_man_page(marlowen-check operator-links "check the sales back-end, saved answers and office assets")
marlowen_man_page(marlowen-restyle operator-links "restyle and draw one floor plan as the kiosk does")
add_custom_target(man_pages ALL DEPENDS ${marlowen_man_pages})
