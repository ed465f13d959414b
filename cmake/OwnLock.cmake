# Tests that start a real update tool give it a lock folder of its own in a private mount
# namespace (own_lock in tests/harness/update-tool.sh), so they run side by side. Where no such
# namespace can be made, their tools share the user's one lock: they take turns.
include_guard(GLOBAL)
execute_process(COMMAND unshare --mount --propagation private true RESULT_VARIABLE as_root
                OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND unshare --user --map-root-user --mount true RESULT_VARIABLE as_user
                OUTPUT_QUIET ERROR_QUIET)
if(as_root EQUAL 0 OR as_user EQUAL 0)
  set_property(GLOBAL PROPERTY tervex_own_lock_possible TRUE)
endif()

# tervex_own_lock_tests(TEST...): the named tests start update tools through own_lock.
function(tervex_own_lock_tests)
  get_property(possible GLOBAL PROPERTY tervex_own_lock_possible)
  if(NOT possible)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK tervex_update_instance)
  endif()
endfunction()
