# cmake -DROOT=<source folder> -P check_layers.cmake
#
# Reads the #include lines of every C and C++ source file of the tree (every folder but build folders
# and hidden ones) and fails when a folder includes what its layer must not (docs/architecture.md,
# "Layers"): a project header from a folder above it or from a tool's insides, or a Qt or SDL header
# where the layer has to build without them. Project headers are written from the project root
# ("data/save.h"); the path is normalised first ("data/../ui/x.h" is "ui/x.h"), so that its first
# folder names the layer it comes from. A header of the tree named in angle brackets counts as well.

cmake_policy(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P check_layers.cmake")
endif()

# The program's layers: the first folder of every project header. A source file anywhere in the tree
# that no rule below covers fails, so that a new folder gets its rule when it gets its first file.
set(layer_folders data rules text screen duel battle flow menu web sim verify sound ui app tools tests bench fuzz)
# What a C or C++ source file's name ends in: sources, headers and the parts they include.
set(source_endings c cc cp cpp cxx c++ C h hh hp hpp hxx h++ H inc inl ipp tpp tcc ixx cppm ccm cxxm mpp)

# ---- The rules, in one place -------------------------------------------------------------------------
# may_<folder>: the project headers its files may include; an entry ending in / is a whole folder, any
# other entry one header. forbid_<folder>: the external header families it must not include.
# A file follows the rule of the longest folder that holds it.

# rules/ (lumare_rules) changes the duel and reports what happened, knowing no screen and no host;
# text/ (lumare_text) builds the texts a player reads from the rules' message ids. screen/
# (lumare_screen) holds the control models and the host interface that the duel screen shares with
# the platform; duel/, battle/ and flow/ are one library (lumare_duel) on them; menu/ and sim/ build
# on that.
set(rules_lib data/ rules/ text/ screen/ duel/ battle/ flow/)
set(headless ${rules_lib} menu/ sim/)

set(may_data data/)
set(may_rules data/ rules/)
set(may_text data/ rules/ text/)
set(may_screen data/ screen/)
set(may_duel ${rules_lib})
set(may_battle ${rules_lib})
set(may_flow ${rules_lib})
set(may_menu ${rules_lib} menu/)
# web/ serves a front end that draws the screen models itself: it reads the models alone.
set(may_web data/ screen/ web/)
set(may_sim ${headless})
# verify/ follows a chat log on two headless programs (the verifier's and the watched replay's engine).
set(may_verify ${headless} verify/)
# The sound library reads its files through data/.
set(may_sound data/ sound/)
# The windows know the rules and load the sound module through its interface only; the game never
# holds the headless host itself (a watched replay's other side is one, inside verify/).
set(may_ui ${rules_lib} menu/ ui/ sound/sound_device.h verify/watch.h verify/chat_log.h)
set(may_app ${rules_lib} menu/ ui/ sound/sound_device.h verify/watch.h verify/chat_log.h)

set(may_tools/gen_data data/)
# The CP932 generator reads the build machine's iconv alone.
set(may_tools/gen_cp932 tools/gen_cp932/)
set(may_tools/gen_media tools/gen_media/)
set(may_tools/gen_pictures data/)
set(may_tools/gen_icon ui/menu_art.h)
set(may_tools/lumare_sim ${headless} tools/lumare_sim/)
set(may_tools/lumare_verify ${headless} verify/ tools/lumare_verify/)

# Each test folder reaches its layer and the layers below, its own helpers, and no tool's insides
# except the one it tests.
set(may_tests/data data/ tests/data/)
set(may_tests/duel ${headless} tests/duel/)
set(may_tests/battle ${headless} tests/battle/)
set(may_tests/flow ${headless} tests/flow/ tests/data/temp_folder.h)
set(may_tests/menu ${headless} tests/menu/ tests/data/temp_folder.h)
set(may_tests/web ${headless} web/ tests/web/)
set(may_tests/pair ${headless} tests/pair/)
set(may_tests/sim ${headless} tests/sim/)
# The killed saver shares the data tests' temporary folder.
set(may_tests/crash ${headless} tests/crash/ tests/data/temp_folder.h)
set(may_tests/verify ${headless} verify/ tests/verify/ tools/lumare_verify/ tests/data/temp_folder.h)
# The sound tests read the generated waves and tunes back with the generators' own file formats; the
# settings test lives here because it needs no windows.
set(may_tests/sound data/ sound/ tests/sound/ tools/gen_media/wave_file.h tools/gen_media/smf.h
                    ui/settings.h)
# The window duel plays its opponent on the headless host; the replay window watches logged duels.
set(may_tests/ui ${headless} ui/ sound/sound_device.h verify/watch.h verify/chat_log.h tests/ui/
                 tests/verify/logged_duel.h tests/data/temp_folder.h)

# The verifier's benchmark writes its log with the duels the verifier's tests log.
set(may_bench ${headless} sound/ ui/ bench/ tools/gen_media/wave_file.h tests/sound/process_watch.h
              tests/sound/disk_audio.h tests/verify/logged_duel.h)
set(may_fuzz ${headless} fuzz/ verify/chat_log.h)

# Everything below ui/ builds without Qt and without SDL (the headless build); sound/ without Qt; the
# windows without SDL (they load the sound module instead of linking SDL2_mixer).
foreach(folder data screen duel battle flow menu sim verify tools/gen_data tools/gen_media tools/lumare_sim
               tools/lumare_verify tests/data tests/duel tests/battle tests/flow tests/menu tests/pair
               tests/sim tests/crash tests/verify fuzz)
  set(forbid_${folder} qt sdl)
endforeach()
set(forbid_sound qt)
set(forbid_tests/sound qt)
foreach(folder ui app tools/gen_pictures tools/gen_icon tests/ui)
  set(forbid_${folder} sdl)
endforeach()

# The external header families, by the header's name.
set(family_qt_regex "^Q")
set(family_qt_name "Qt headers")
set(family_sdl_regex "^SDL")
set(family_sdl_name "SDL headers")
# ------------------------------------------------------------------------------------------------------

# Every source file of the tree: at its root and in each folder but the hidden ones and build folders
# (a name beginning with "build", or a CMakeCache.txt inside).
set(root_globs)
set(folder_globs)
file(GLOB top_entries RELATIVE ${ROOT} LIST_DIRECTORIES true ${ROOT}/*)
foreach(ending ${source_endings})
  list(APPEND root_globs ${ROOT}/*.${ending})
endforeach()
foreach(entry ${top_entries})
  if(NOT IS_DIRECTORY ${ROOT}/${entry} OR entry MATCHES "^(\\.|build)" OR EXISTS ${ROOT}/${entry}/CMakeCache.txt)
    continue()
  endif()
  foreach(ending ${source_endings})
    list(APPEND folder_globs ${ROOT}/${entry}/*.${ending})
  endforeach()
endforeach()
file(GLOB root_sources RELATIVE ${ROOT} ${root_globs})
set(folder_sources)
if(folder_globs)
  file(GLOB_RECURSE folder_sources RELATIVE ${ROOT} ${folder_globs})
endif()
set(sources ${root_sources} ${folder_sources})
list(REMOVE_DUPLICATES sources)
list(SORT sources)

set(violations)
set(file_count 0)

function(report rel line_number text why)
  set(violations ${violations} "${rel}:${line_number}: ${text}\n    ${why}" PARENT_SCOPE)
endfunction()

foreach(rel ${sources})
  math(EXPR file_count "${file_count} + 1")
  # The longest folder with a rule that holds the file.
  set(rule "")
  get_filename_component(folder "${rel}" DIRECTORY)
  while(rule STREQUAL "" AND NOT folder STREQUAL "")
    if(DEFINED may_${folder})
      set(rule ${folder})
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  if(rule STREQUAL "")
    report(${rel} 1 "(whole file)"
           "no layer rule covers this folder: give it one in tests/layers/check_layers.cmake")
    continue()
  endif()

  # One list element per line: the characters that CMake's lists treat specially go first.
  file(READ ${ROOT}/${rel} content)
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    string(STRIP "${line}" text)

    foreach(family ${forbid_${rule}})
      if(header MATCHES "${family_${family}_regex}")
        report(${rel} ${line_number} "${text}" "${rule}/ must not include ${family_${family}_name}")
      endif()
    endforeach()

    # "data/../ui/x.h" and "./ui//x.h" are "ui/x.h".
    set(path "${header}")
    cmake_path(NORMAL_PATH path)
    string(REGEX MATCH "^[^/]*" top "${path}")
    list(FIND layer_folders "${top}" known)
    if(NOT kind STREQUAL "\"" AND (known EQUAL -1 OR NOT EXISTS ${ROOT}/${path}))
      continue()
    endif()
    if(known EQUAL -1)
      report(${rel} ${line_number} "${text}"
             "a project header is named from the project root (folder/file.h), and \"${header}\" names no layer")
      continue()
    endif()
    set(allowed FALSE)
    foreach(entry ${may_${rule}})
      if(entry MATCHES "/$")
        string(FIND "${path}" "${entry}" at)
        if(at EQUAL 0)
          set(allowed TRUE)
        endif()
      elseif(path STREQUAL entry)
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      list(JOIN may_${rule} " " may_text)
      report(${rel} ${line_number} "${text}" "${rule}/ may include only: ${may_text}")
    endif()
  endforeach()
endforeach()

list(LENGTH violations violation_count)
if(violation_count GREATER 0)
  foreach(violation IN LISTS violations)
    message(NOTICE "${violation}")
  endforeach()
  message(FATAL_ERROR "${violation_count} include(s) break the layers (rules: tests/layers/check_layers.cmake)")
endif()
if(file_count EQUAL 0)
  message(FATAL_ERROR "no source files under ${ROOT}")
endif()
message(STATUS "${file_count} source files keep to their layers")
