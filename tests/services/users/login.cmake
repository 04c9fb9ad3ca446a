# The server list, the login dialog and the connection page. The dialog logs in to the in-process
# test server with an account of its demo data.
selfix_test(test_login
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerManagerTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ServerChoiceTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ConnectionTestHost.h
            ${CMAKE_CURRENT_LIST_DIR}/ServerListRegistry.h
            ${CMAKE_CURRENT_LIST_DIR}/LoginFormTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ConnectionOptionsTest.cpp
    LIBS selfix_users selfix_testserver_harness Qt6::Test)
