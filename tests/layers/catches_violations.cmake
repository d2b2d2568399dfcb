# cmake -DCHECKER=<check_layers.cmake> -DWORK=<empty folder> -P catches_violations.cmake
#
# The layer check on a small tree that breaks each kind of rule once, next to includes that are
# allowed and files that are no sources of the tree: it must fail and name every broken include with
# its file, line and rule, and nothing else.

cmake_policy(VERSION 3.25)
if(NOT CHECKER OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DCHECKER=<check_layers.cmake> -DWORK=<folder> -P catches_violations.cmake")
endif()
file(REMOVE_RECURSE ${WORK})

function(source rel)
  list(JOIN ARGN "\n" text)
  file(WRITE ${WORK}/${rel} "${text}\n")
endfunction()

source(battle/action.cpp "#include \"battle/action.h\"" "#include \"data/tables.h\"" "" "#include <QString>")
source(battle/action.h "#pragma once" "#include <vector>")
source(menu/tform1.cpp "#include \"screen/host.h\"" "  #  include \"ui/settings.h\"  // the chat address")
source(data/save.cpp "#include \"data/save.h\"" "#include \"rules/duel_state.h\"")
source(sim/pair.cpp "#include <SDL_mixer.h>")
source(sound/sound_system.cpp "#include <SDL.h>" "#include <QtCore/QFile>")
source(ui/qt_host.cpp "#include <QWidget>" "#include \"sound/sound_device.h\"" "#include \"sound/sound_system.h\"")
source(tests/battle/action_test.cpp "#include \"sim/pair.h\"" "#include \"tools/lumare_verify/replay.h\"")
source(tests/verify/verify_test.cpp "#include \"tools/lumare_verify/replay.h\"")
source(tests/newlayer/new_test.cpp "#include <vector>")
source(duel/setup.cpp "#include \"setup.h\"")
# Every source of the tree is read: a new top-level folder, every C and C++ name ending, an include
# whose path leaves its folder again or escapes the tree, a header of the tree in angle brackets.
source(newlib/thing.cpp "#include <vector>")
source(data/reader.cxx "#include \"data/save.h\"" "#include \"rules/duel_state.h\"")
source(flow/turns.hh "#include \"sim/pair.h\"")
source(data/escape.cpp "#include \"data/../ui/settings.h\"" "#include \"./data//save.h\"")
source(data/outside.cpp "#include \"../data/save.h\"")
source(ui/settings.h "#pragma once")
source(sim/angle.cpp "#include <ui/settings.h>" "#include <vector>" "#include <data/none.h>")
# Build folders and hidden folders are not the tree's sources.
source(build/lumare/stray.cpp "#include \"ui/settings.h\"")
source(build-clang/stray.cpp "#include \"ui/settings.h\"")
source(out/CMakeCache.txt "")
source(out/stray.cpp "#include \"ui/settings.h\"")
source(.cache/stray.cpp "#include \"ui/settings.h\"")

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree that breaks the layers:\n${all}")
endif()

set(expected
  "battle/action.cpp:4: #include <QString>\n    battle/ must not include Qt headers"
  "menu/tform1.cpp:2: #  include \"ui/settings.h\"  // the chat address\n    menu/ may include only: data/ rules/ text/ screen/ duel/ battle/ flow/ menu/"
  "data/save.cpp:2: #include \"rules/duel_state.h\"\n    data/ may include only: data/"
  "sim/pair.cpp:1: #include <SDL_mixer.h>\n    sim/ must not include SDL headers"
  "sound/sound_system.cpp:2: #include <QtCore/QFile>\n    sound/ must not include Qt headers"
  "ui/qt_host.cpp:3: #include \"sound/sound_system.h\"\n    ui/ may include only:"
  "tests/battle/action_test.cpp:2: #include \"tools/lumare_verify/replay.h\"\n    tests/battle/ may include only:"
  "tests/newlayer/new_test.cpp:1: (whole file)\n    no layer rule covers this folder"
  "duel/setup.cpp:1: #include \"setup.h\"\n    a project header is named from the project root"
  "newlib/thing.cpp:1: (whole file)\n    no layer rule covers this folder"
  "data/reader.cxx:2: #include \"rules/duel_state.h\"\n    data/ may include only: data/"
  "flow/turns.hh:1: #include \"sim/pair.h\"\n    flow/ may include only:"
  "data/escape.cpp:1: #include \"data/../ui/settings.h\"\n    data/ may include only: data/"
  "data/outside.cpp:1: #include \"../data/save.h\"\n    a project header is named from the project root"
  "sim/angle.cpp:1: #include <ui/settings.h>\n    sim/ may include only:"
  "15 include(s) break the layers")
foreach(text ${expected})
  string(FIND "${all}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not report\n  ${text}\nIt said:\n${all}")
  endif()
endforeach()
message(STATUS "the layer check names each of the 15 broken includes")
