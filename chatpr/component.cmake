# The chat protocol component: a library for in-process use and tests, and the loadable
# module that serves it by class id.
add_library(confab_chatpr STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ChannelMaker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChannelObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatPrControl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ErrorText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EventTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IrcSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ItemCollection.cpp)
target_link_libraries(confab_chatpr PUBLIC confab_chatpr_net confab_irc confab_automation Qt6::Core Qt6::Network)

add_library(confab_chatpr_module MODULE ${CMAKE_CURRENT_LIST_DIR}/ChatPrModule.cpp)
# Default visibility: the runtime's types must stay one type across module boundaries.
target_link_libraries(confab_chatpr_module PRIVATE confab_chatpr confab_registry)
