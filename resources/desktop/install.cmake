# Puts the program in the desktop's application menu for one user: fills the
# desktop entry and the AppStream metainfo with the installation's path and
# copies the icon theme folder. Running it again replaces what it wrote.
#
#   cmake -DPROGRAM=<installed executable> -DDATA=<data folder, ~/.local/share>
#         [-DICONS=<folder holding hicolor/>] -P install.cmake

set(id it.contavia.EntrateUscite)
foreach(var PROGRAM DATA)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
if(PROGRAM MATCHES "[\n\r]")
  message(FATAL_ERROR "a desktop entry cannot start a program whose path breaks a line")
endif()
get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)

# The maker's name and site, as the program itself has them.
file(STRINGS "${here}/../../config/Contavia.ini" settings ENCODING UTF-8)
foreach(line IN LISTS settings)
  if(line MATCHES "^Nome=(.*)$")
    set(CONTAVIA_MAKER "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^SitoWeb=(.*)$")
    set(CONTAVIA_SITE "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Exec: the path as one quoted argument (", `, $ and \ escaped inside the
# quotes), a literal % doubled, then every \ doubled again as any string
# value of the file wants.
set(exec "${PROGRAM}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
set(exec "\"${exec}\"")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" CONTAVIA_EXEC "${exec}")

# (get_filename_component would turn a backslash of the name into a slash.)
string(REGEX REPLACE "/[^/]*$" "" folder "${PROGRAM}")
string(REPLACE "&" "&amp;" folder "${folder}")
string(REPLACE "<" "&lt;" folder "${folder}")
string(REPLACE ">" "&gt;" CONTAVIA_FOLDER "${folder}")
foreach(value CONTAVIA_MAKER CONTAVIA_SITE)
  string(REPLACE "&" "&amp;" ${value} "${${value}}")
  string(REPLACE "<" "&lt;" ${value} "${${value}}")
endforeach()

configure_file("${here}/${id}.desktop.in" "${DATA}/applications/${id}.desktop" @ONLY)
configure_file("${here}/${id}.metainfo.xml.in" "${DATA}/metainfo/${id}.metainfo.xml" @ONLY)
if(ICONS)
  file(COPY "${ICONS}/hicolor" DESTINATION "${DATA}/icons")
endif()
