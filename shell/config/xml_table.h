#pragma once
// The reader of one XML table file: a root element "XML_TABLE" whose child
// elements are rows; a row's key is the value of its element's first attribute.
//
// The file is read through the engine's file utilities, so a folder in front of
// the search path (a language's) supplies its own copy. Anything unreadable
// leaves the table empty with one log line; nothing throws.

#include <map>
#include <string>

#include "shell/config/xml_table_attributes.h"

class XmlTable {
  public:
    // Replaces the rows with those of the file. False (and a log line) when the
    // file is missing, empty, not XML or has no "XML_TABLE"; the table is then empty.
    bool parse(const std::string& path);
    // The same from text in memory; the path only names the source in log lines.
    bool parseText(const char* text, std::size_t length, const std::string& path);

    // Every row by key, in key order.
    const std::map<std::string, XmlTableAttributes>& queryAttributes() const { return _rows; }
    // The row of the key, or null.
    const XmlTableAttributes* queryAttribute(const std::string& key) const;

  private:
    std::map<std::string, XmlTableAttributes> _rows;
};
