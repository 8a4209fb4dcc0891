#pragma once
// The descrambling read step for asset files the maker's tool scrambled.
//
// A scrambled file ends with a three-byte marker; its bytes before the marker were combined
// by exclusive or with values drawn from a 256-entry table that a key text builds. Reading
// such a file through the engine's file utilities, once the step is enabled, gives the clear
// bytes without the marker; every other file is returned as read. Nothing in the game
// enables it, so assets are read unchanged unless a caller turns it on with the key.
//
// The engine's file utilities cannot be subclassed; the implementation takes part in their
// reads as the replaceable read step instead. The step works on a copy of the table taken
// when it is installed, so the workers that read files never see the table change.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class FileUtils;
}

class QVDecryptFileUtils {
  public:
    static constexpr std::size_t kTableSize = 256;
    static constexpr std::size_t kMarkerSize = 3;
    static const uint8_t kMarker[kMarkerSize];

    // The one instance, created on first use. Never null.
    static QVDecryptFileUtils* getInstance();

    virtual ~QVDecryptFileUtils() = default;

    // The file utilities whose reads this object descrambles.
    virtual engine::FileUtils& getFileUtilsInstance() = 0;

    // On: builds the table from the key and installs the read step. Off: removes the step
    // and clears the table. An empty key cannot build a table: the step stays off, with a
    // log line.
    void setDecryptEnabled(bool enabled, const std::string& key);
    bool isDecryptEnabled() const { return _enabled; }

    // Descrambles in place and drops the marker when the data ends with it; anything else
    // (2 bytes or fewer, another ending) is left as it is.
    void decryptData(std::vector<uint8_t>& data) const;

    // The scrambling the asset tool applies: the inverse of decryptData for the same table.
    // Used by the tool and by tests; the game itself never scrambles.
    void scrambleData(std::vector<uint8_t>& data) const;

    const std::array<uint8_t, kTableSize>& getTable() const { return _table; }

    // Off and the table cleared (the state reset between tests).
    static void resetState();

  protected:
    QVDecryptFileUtils() { _table.fill(0); }

  private:
    static void buildTable(const std::string& key, std::array<uint8_t, kTableSize>& table);
    static void combine(std::vector<uint8_t>& data, std::size_t count,
                        const std::array<uint8_t, kTableSize>& table);
    static bool hasMarker(const std::vector<uint8_t>& data);

    std::array<uint8_t, kTableSize> _table;  // zero while disabled
    bool _enabled = false;
};

// The instance: the read step of the engine's file utilities.
class QVDecryptFileUtilsImpl : public QVDecryptFileUtils {
  public:
    engine::FileUtils& getFileUtilsInstance() override;
    // The engine's read; with the step installed the bytes come back descrambled.
    std::vector<uint8_t> getDataFromFile(const std::string& path) const;

  private:
    friend class QVDecryptFileUtils;
    QVDecryptFileUtilsImpl() = default;
};
