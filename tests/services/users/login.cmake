# The server list, the login dialog and the connection page. The dialog logs in to the in-process
# test server with an account of its demo data.
selfix_test(test_login
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerManagerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ServerChoiceTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ConnectionTestHost.h
            ${CMAKE_CURRENT_LIST_DIR}/LoginFormTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ConnectionOptionsTest.cpp
    LIBS selfix_users Qt6::Test)
add_dependencies(test_login selfix_testserver_inproc)
target_compile_definitions(test_login PRIVATE
    TESTSERVER_LIBRARY="$<TARGET_FILE:selfix_testserver_inproc>")
