# Read by CTest after the discovered end-to-end tests, whose names are in e2e_tests_TESTS: the
# tests of the ways the programs end get the label ends beside e2e.
foreach(test IN LISTS e2e_tests_TESTS)
  if(test MATCHES "EscapeAtOnce|LostServer|CloseBox|Dismissals|FirstWindow|AskedForNoScreen|SoundDevicesAreBeingListed")
    set_tests_properties("${test}" PROPERTIES LABELS "e2e;ends")
  endif()
endforeach()
