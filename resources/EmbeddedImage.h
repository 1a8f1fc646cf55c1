#pragma once

#include <string>
#include <string_view>

namespace resources {

// The bytes of an image file of resources/images (e.g. "member-icons.png"); empty when
// there is none by that name.
std::string EmbeddedImage(std::string_view name);

}  // namespace resources
