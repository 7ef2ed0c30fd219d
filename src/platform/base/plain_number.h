// Numbers as players read them in texts: "5", "2.5", never "5.000000" or "1e+06".
#pragma once

#include <string>

namespace gw {

// Whole numbers show no decimal part; others the shortest form that reads back the same.
std::string PlainNumber(float value);

}  // namespace gw
