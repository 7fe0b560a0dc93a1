# The desktop integration files of data/, run by CTest as a CMake script:
#   CHECK=sources    the desktop entry and the metainfo through the desktop's own validators;
#                    any error or warning fails.
#   CHECK=installed  the install component tribunex_desktop in a scratch folder: the metainfo
#                    names the entry that is installed beside it, and the icon the entry names
#                    is there at every size.

set(app_id vandoro.tribunex)
set(icon_sizes 16 22 24 32 48 64 128 256)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

if(CHECK STREQUAL "sources")
  foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI)
    if(NOT ${tool} OR NOT EXISTS "${${tool}}")
      fail("${tool} not found; it comes with the packages desktop-file-utils and appstream")
    endif()
  endforeach()

  # It exits with success on warnings, so its report is read too.
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${DATA_DIR}/${app_id}.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("desktop-file-validate (exit ${rc}):\n${out}")
  if(NOT rc EQUAL 0 OR out MATCHES ": (error|warning): ")
    fail("the desktop entry has errors or warnings")
  endif()

  # The application id has two labels and the validator warns about any id of fewer than
  # three; renaming it would also move the settings and data folders, which carry the same
  # id, so that warning alone is taken as a note. Every other warning still fails.
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --override=cid-desktopapp-is-not-rdns=info
                          "${DATA_DIR}/${app_id}.metainfo.xml"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("appstreamcli validate (exit ${rc}):\n${out}")
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[ \t]*[EW]: ")
    fail("the metainfo has errors or warnings")
  endif()

elseif(CHECK STREQUAL "installed")
  file(REMOVE_RECURSE "${SCRATCH_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${SCRATCH_DIR}"
                          "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component tribunex_desktop --prefix /usr
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  if(NOT rc EQUAL 0)
    fail("installing the component tribunex_desktop failed")
  endif()
  # Where the entry landed tells the data folder, whatever CMAKE_INSTALL_DATADIR says.
  file(GLOB_RECURSE entries "${SCRATCH_DIR}/${app_id}.desktop")
  list(FILTER entries INCLUDE REGEX "/applications/[^/]+$")
  list(LENGTH entries count)
  if(NOT count EQUAL 1)
    fail("expected one installed ${app_id}.desktop, found: ${entries}")
  endif()
  get_filename_component(datadir "${entries}" DIRECTORY)
  get_filename_component(datadir "${datadir}" DIRECTORY)

  set(metainfo "${datadir}/metainfo/${app_id}.metainfo.xml")
  if(NOT EXISTS "${metainfo}")
    fail("no ${metainfo}")
  endif()
  file(READ "${metainfo}" xml)
  if(NOT xml MATCHES "<id>${app_id}</id>")
    fail("the metainfo does not carry the id ${app_id}")
  endif()
  if(NOT xml MATCHES "<launchable type=\"desktop-id\">([^<]+)</launchable>")
    fail("the metainfo names no desktop entry to launch")
  endif()
  if(NOT EXISTS "${datadir}/applications/${CMAKE_MATCH_1}")
    fail("the metainfo launches ${CMAKE_MATCH_1}, which is not installed")
  endif()

  file(STRINGS "${entries}" icon_lines REGEX "^Icon=")
  if(NOT icon_lines)
    fail("the desktop entry names no icon")
  endif()
  list(GET icon_lines 0 icon_line)
  string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
  foreach(n IN LISTS icon_sizes)
    set(png "${datadir}/icons/hicolor/${n}x${n}/apps/${icon}.png")
    if(NOT EXISTS "${png}")
      fail("the entry's icon ${icon} is not installed at ${n}x${n} (${png})")
    endif()
  endforeach()
  message("installed under ${datadir}: entry, metainfo and icon '${icon}' at ${icon_sizes}")

else()
  fail("CHECK must be sources or installed, not '${CHECK}'")
endif()
