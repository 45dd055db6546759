# The desktop entry and AppStream metainfo as set-up fills them in, for an
# ordinary installation path and for one full of characters the Exec key
# must quote, checked with the desktop's own validators.
#
#   cmake -DWORK=<scratch folder> -P test_desktopentry.cmake

find_program(validate_desktop desktop-file-validate)
find_program(appstreamcli appstreamcli)
if(NOT validate_desktop OR NOT appstreamcli)
  message("SKIPPED: desktop-file-validate (desktop-file-utils) or appstreamcli (appstream) "
          "is not installed; ./contavia.sh test installs both.")
  return()
endif()

get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
set(id it.contavia.EntrateUscite)
set(plain "${WORK}/plain/Contavia/Contavia")
set(awkward "${WORK}/odd/Contavia \"di prova\" $HOME `id` 100% a\\b/Contavia")
set(awkward_exec
    "Exec=\"${WORK}/odd/Contavia \\\\\"di prova\\\\\" \\\\$HOME \\\\`id\\\\` 100%% a\\\\\\\\b/Contavia\"")

foreach(program IN ITEMS "${plain}" "${awkward}")
  file(REMOVE_RECURSE "${WORK}/data")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=${program}" "-DDATA=${WORK}/data"
            -P "${here}/../../resources/desktop/install.cmake"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "filling in the files failed for ${program}")
  endif()
  set(entry "${WORK}/data/applications/${id}.desktop")
  set(metainfo "${WORK}/data/metainfo/${id}.metainfo.xml")
  execute_process(COMMAND "${validate_desktop}" "${entry}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "desktop-file-validate refused the entry for ${program}")
  endif()
  execute_process(COMMAND "${appstreamcli}" validate --no-net "${metainfo}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "appstreamcli refused the metainfo for ${program}")
  endif()
endforeach()

# The last entry written is the awkward one: its path must come back whole.
file(STRINGS "${entry}" exec REGEX "^Exec=")
if(NOT exec STREQUAL awkward_exec)
  message(FATAL_ERROR "wrong Exec key:\n  ${exec}\nexpected:\n  ${awkward_exec}")
endif()
