# The server list, the login dialog and the connection page.
selfix_test(test_login
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ServerManagerTest.cpp
    LIBS selfix_users Qt6::Test)
