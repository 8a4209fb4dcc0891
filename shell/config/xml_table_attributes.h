#pragma once
// One row of an XML table: the attributes of one element, by name.

#include <map>
#include <string>

class XmlTableAttributes {
  public:
    // Adds an attribute; a name already present keeps its first value.
    void addAttribute(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& attributes() const { return _attributes; }

    // The value, or "" when the attribute is missing.
    std::string convertToString(const std::string& name) const;
    // 0 for "", otherwise the leading decimal integer ("12px" gives 12, "x" 0),
    // held to the range of int.
    int convertToInt(const std::string& name) const;
    // 0 for "", otherwise the leading decimal number ("2.5s" gives 2.5).
    float convertToFloat(const std::string& name) const;
    // True when convertToInt is not 0 or the value is exactly "true".
    bool convertToBool(const std::string& name) const;

  private:
    std::map<std::string, std::string> _attributes;
};
