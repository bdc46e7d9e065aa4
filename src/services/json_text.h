#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <string>

namespace tolvane {

// The one writer of the JSON texts we store (label template, shop profile,
// the settings member of a full backup). Their bytes must not change between
// versions, so the form is fixed: ", " and ": " as separators, no
// indentation, keys in the object's own order, every character outside ASCII
// as a lower-case \uXXXX escape (surrogate pairs beyond U+FFFF), reals always
// with a fraction or an exponent ("1.0", "1e+16") in their shortest exact
// form, integers bare, null as null. The result is pure ASCII.
std::string json_text(const nlohmann::ordered_json &value);

// The same text as a QString (ASCII, so no conversion can change it).
QString json_qstring(const nlohmann::ordered_json &value);

}  // namespace tolvane
