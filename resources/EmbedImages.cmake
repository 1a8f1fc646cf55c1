# Writes a C++ file that defines resources::EmbeddedImage(name): the bytes of each image
# in resources/images, by file name.
set(body "#include <string>\n#include <string_view>\nnamespace resources {\nstd::string EmbeddedImage([[maybe_unused]] std::string_view name) {\n")
foreach(img IN LISTS IMAGES)
    get_filename_component(name ${img} NAME)
    file(READ ${img} hex HEX)
    string(LENGTH "${hex}" len)
    math(EXPR bytes "${len} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(APPEND body "    if (name == \"${name}\") return std::string(\"${escaped}\", ${bytes});\n")
endforeach()
string(APPEND body "    return {};\n}\n}  // namespace resources\n")
file(WRITE ${OUT} "${body}")
