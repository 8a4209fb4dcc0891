#pragma once
// A fresh folder under the system's temporary folder for one test, removed with
// everything in it when the helper goes.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with "/".
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + name; }

    // Writes a file below the folder, creating its folders; returns its absolute path.
    std::string write(const std::string& name, const std::string& content) const;
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // The file's bytes as text; "" when missing.
    std::string read(const std::string& name) const;

  private:
    std::string _path;
};

}  // namespace engine::testing
