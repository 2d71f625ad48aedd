# The tests' labels, set when CTest reads the tests (tests/CMakeLists.txt includes this after
# the discovered tests, with KH_TEST_LIST: the binary's own listing with each test's file).
#   fast       units: no scene (every folder of tests/ not named below)
#   scenes     real scenes with the physics, and runs of the command
#   front-end  the window under Xvfb and the terminal view under tmux
#   interop    against mono's binary formatter
#   slow       a few seconds or more in Debug (a label beside the others)
# `make test-fast` leaves out slow, front-end and interop; `make test` runs everything.
foreach(folder level content results garage menu effects app)
  set(KH_LABEL_${folder} scenes)
endforeach()
set(KH_LABEL_front front-end)
set(KH_INTEROP_SUITES "Peer$|^GarageRun$")
set(KH_SLOW_TESTS
  "^ParkedTruck[.]EveryTruck"
  "^PlayCommand[.](TheAutopilotWinsEveryContentLevel|BothWholeCampaigns|InteractivePlayStops)"
  "^CrashDriver[.]LosesEveryContentLevel" "^CargoDrop[.]APieceOnTheRoad" "^GarageRun[.]" "^Install[.]"
  "^TerminalPlay[.]" "^WindowPlay[.]" "^ReplayCommand[.](EveryLevel|KeysFromAPipe|TheKeyScripts)"
  # Whole reports: many campaigns, and a `play` for every run of one.
  "^ReportCommand[.](ATinyReport|AHalvedClock|AKilledReport)"
  # They wait out another process's two-second hold on the data folder.
  "folder_held_by_another_process$" "^SaveCommandConcurrency[.]AFolderHeldByAnotherProcess")

if(NOT EXISTS "${KH_TEST_LIST}" OR NOT DEFINED kh_tests_TESTS)
  return()
endif()
# CTest reads its files with the oldest policies, under which the escapes below parse otherwise.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
# The listing, pretty-printed by GoogleTest: suites' names six spaces in, tests' ten, each test's
# file after its name.
file(STRINGS "${KH_TEST_LIST}" lines REGEX "^      \"name\"|^          \"file\"")
foreach(line IN LISTS lines)
  string(REPLACE "\\/" "/" line "${line}")
  if(line MATCHES "^      \"name\": \"(.*)\",$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "tests/([^/]+)/")
    # A test's CTest name starts with its suite ("Cases/Saving" for an instantiation), a typed
    # test's with the part before "/" ("Blink" of "Blink/Text").
    set(folder "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "/.*" "" base "${suite}")
    set(_kh_folder_${suite} "${folder}")
    set(_kh_folder_${base} "${folder}")
  endif()
endforeach()

foreach(test IN LISTS kh_tests_TESTS)
  string(REGEX REPLACE "[.].*" "" suite "${test}")
  set(folder "${_kh_folder_${suite}}")
  set(labels fast)
  if(DEFINED KH_LABEL_${folder})
    set(labels ${KH_LABEL_${folder}})
  endif()
  if(suite MATCHES "${KH_INTEROP_SUITES}")
    list(APPEND labels interop)
  endif()
  foreach(slow IN LISTS KH_SLOW_TESTS)
    if(test MATCHES "${slow}")
      list(APPEND labels slow)
      break()
    endif()
  endforeach()
  string(REPLACE ";" "_" key "${labels}")
  list(APPEND _kh_with_${key} "${test}")
  list(APPEND _kh_keys ${key})
endforeach()
list(REMOVE_DUPLICATES _kh_keys)
foreach(key IN LISTS _kh_keys)
  string(REPLACE "_" ";" labels "${key}")
  set_tests_properties(${_kh_with_${key}} PROPERTIES LABELS "${labels}")
endforeach()
cmake_policy(POP)
