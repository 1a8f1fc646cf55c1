# Compiles one include with the flags a layer's own source is compiled with, as
# compile_commands.json gives them: a header the layer may use is found (EXPECT found), any
# other is not (EXPECT missing).
#   cmake -D COMMANDS=compile_commands.json -D SOURCE=a source of the layer
#         -D HEADER=chatpr/Adapter.h -D EXPECT=missing -D WORK=scratch folder -P LayerProbe.cmake
file(READ "${COMMANDS}" json)
string(JSON entries LENGTH "${json}")
math(EXPR last "${entries} - 1")
set(command "")
foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    if(file STREQUAL SOURCE)
        string(JSON command GET "${json}" ${i} command)
        break()
    endif()
endforeach()
if(command STREQUAL "")
    message(FATAL_ERROR "no compile command for ${SOURCE}")
endif()

# The same compiler and flags, without the object, the source and the dependency file.
separate_arguments(args UNIX_COMMAND "${command}")
set(probe "")
set(skip FALSE)
foreach(arg IN LISTS args)
    if(skip)
        set(skip FALSE)
    elseif(arg MATCHES "^-(o|c|MF|MT|MQ)$")
        set(skip TRUE)
    elseif(NOT arg MATCHES "^-MM?D$")
        list(APPEND probe "${arg}")
    endif()
endforeach()

file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/probe.cpp" "#include \"${HEADER}\"\n")
execute_process(COMMAND ${probe} -fsyntax-only "${WORK}/probe.cpp"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(EXPECT STREQUAL "found")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${HEADER} does not compile in the layer of ${SOURCE}:\n${errors}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} is found from the layer of ${SOURCE}")
elseif(NOT errors MATCHES "${HEADER}.*(No such file|not found)|'${HEADER}' file not found")
    message(FATAL_ERROR "the probe failed for another reason:\n${errors}")
endif()
