/*
 * Keeps an element's attributes as text and converts them at each request; the number and truth
 * conversions all go through convertToString, so a missing attribute reads like an empty one.
 */
#include "shell/config/xml_table_attributes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

void XmlTableAttributes::addAttribute(const std::string& name, const std::string& value) {
    _attributes.emplace(name, value);
}

std::string XmlTableAttributes::convertToString(const std::string& name) const {
    auto it = _attributes.find(name);
    return it == _attributes.end() ? std::string() : it->second;
}

int XmlTableAttributes::convertToInt(const std::string& name) const {
    std::string text = convertToString(name);
    if (text.empty()) return 0;
    // strtol rather than atoi: the same reading, without undefined overflow.
    long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, "3000000000" is cut to INT_MAX here; where both are 32 bits
    // wide, strtol has already stopped at that limit.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float XmlTableAttributes::convertToFloat(const std::string& name) const {
    std::string text = convertToString(name);
    if (text.empty()) return 0;
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool XmlTableAttributes::convertToBool(const std::string& name) const {
    // "true" reads as 0 through convertToInt, hence the second test; "2" passes the first, and
    // "True" passes neither.
    return convertToInt(name) != 0 || convertToString(name) == "true";
}
