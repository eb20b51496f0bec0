// JSON text: strings quoted and escaped (the text is UTF-8 already).
#pragma once
#include <string>
#include <string_view>

namespace ledra_tool {

std::string JsonString(std::string_view text);

}  // namespace ledra_tool
