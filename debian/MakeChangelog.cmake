# Tarnwick, a browser and installer for UMOD archives.
# Copyright (C) 2026 The Tarnwick developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Writes the Debian changelog of the package from NEWS.md:
#   cmake -DNEWS=NEWS.md -DOUTPUT=changelog -DPACKAGE=tarnwick
#         -DMAINTAINER="Name <address>" -P MakeChangelog.cmake
# Every "## VERSION (YYYY-MM-DD)" section becomes one entry; each paragraph
# and each "- " item of it becomes one "*" line, wrapped to 78 columns, with
# the backquotes of Markdown left out.

foreach(setting NEWS OUTPUT PACKAGE MAINTAINER)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "MakeChangelog.cmake needs -D${setting}=...")
  endif()
endforeach()

# The day of the week, which the changelog's date line names (Sakamoto's
# method).
function(week_day year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR number "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${number} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# One item as a "*" line and its continuation lines.
function(wrapped_item text out)
  string(REPLACE "`" "" text "${text}")
  string(REGEX REPLACE " +" ";" words "${text}")
  set(result "")
  set(line "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 78 AND NOT line STREQUAL "  *" AND NOT line STREQUAL "   ")
      string(APPEND result "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

file(READ "${NEWS}" news)
# Semicolons and square brackets steer CMake's lists; while the text is split
# into lines and words they stand in as control characters.
string(ASCII 59 91 93 specials)
string(ASCII 29 30 31 stand_ins)
function(swap text from to out)
  foreach(index RANGE 2)
    string(SUBSTRING "${from}" ${index} 1 old)
    string(SUBSTRING "${to}" ${index} 1 new)
    string(REPLACE "${old}" "${new}" text "${text}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
swap("${news}" "${specials}" "${stand_ins}" news)
string(REPLACE "\n" ";" lines "${news}")

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(changelog "")
set(entry "")        # the lines of the release being read
set(trailer "")      # its closing line
set(item "")         # the item being gathered
function(flush_item)
  if(NOT item STREQUAL "")
    wrapped_item("${item}" text)
    set(entry "${entry}${text}" PARENT_SCOPE)
    set(item "" PARENT_SCOPE)
  endif()
endfunction()

macro(close_entry)
  flush_item()
  if(NOT trailer STREQUAL "")
    string(APPEND changelog "${entry}\n${trailer}")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    close_entry()
    if(NOT changelog STREQUAL "")
      string(APPEND changelog "\n")
    endif()
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    math(EXPR month "${CMAKE_MATCH_3}")
    set(day ${CMAKE_MATCH_4})
    math(EXPR day_number "${day}")
    week_day(${year} ${month} ${day_number} weekday)
    math(EXPR index "${month} - 1")
    list(GET months ${index} month_name)
    set(entry "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    set(trailer " -- ${MAINTAINER}  ${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000\n")
  elseif(line MATCHES "^#")
    close_entry()
    set(entry "")
    set(trailer "")
  elseif(trailer STREQUAL "")
    # Text before the first release.
  elseif(line MATCHES "^- (.*)$")
    flush_item()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ *$")
    flush_item()
  else()
    string(STRIP "${line}" line)
    if(item STREQUAL "")
      set(item "${line}")
    else()
      string(APPEND item " ${line}")
    endif()
  endif()
endforeach()
close_entry()

if(changelog STREQUAL "")
  message(FATAL_ERROR "${NEWS} names no release (## VERSION (YYYY-MM-DD))")
endif()
swap("${changelog}" "${stand_ins}" "${specials}" changelog)
file(WRITE "${OUTPUT}" "${changelog}")
