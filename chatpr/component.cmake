# The chat protocol component: a library for in-process use and tests, and the loadable
# module that serves it by class id. Every .cpp of the folder but the connection's and the
# module's own belongs to the library.
file(GLOB CONFAB_CHATPR_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(REMOVE_ITEM CONFAB_CHATPR_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Connection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChatPrModule.cpp)
add_library(confab_chatpr STATIC ${CONFAB_CHATPR_SOURCES})
target_link_libraries(confab_chatpr PUBLIC confab_chatpr_net confab_irc confab_automation confab_mschatpr confab_settings
    Qt6::Core Qt6::Network)

add_library(confab_chatpr_module MODULE ${CMAKE_CURRENT_LIST_DIR}/ChatPrModule.cpp)
# Default visibility: the runtime's types must stay one type across module boundaries.
target_link_libraries(confab_chatpr_module PRIVATE confab_chatpr confab_registry)
