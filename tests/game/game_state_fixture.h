#pragma once
// A fresh install for each test: its own writable folder (so the settings store and
// the temporary folder of pictures belong to this test alone), a fixed local time on
// the manual clock and a seeded lrand48.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/base/clock.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/testing/temp_folder.h"
#include "game/m_utils.h"

namespace gametest {

// 2024-03-05 10:20:30 UTC; tests run with TZ=UTC.
constexpr int64_t kStartMs = 1709634030000;
constexpr const char* kStartStamp = "20240305102030";

class GameStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        engine::Clock::useManual(kStartMs);
        srand48(7);
    }
    void TearDown() override { engine::Clock::useReal(); }

    engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

    // The process ends and starts again on the same store file: nothing in memory stays.
    void restart() {
        engine::SettingsStore::destroyInstance();
        MUtils::resetState();
    }
    // restart() and the welcome scene's load.
    void relaunch() {
        restart();
        MUtils::initAllData();
    }

    // Writes a picture file the way the scenes do after adding its name.
    std::string writePhotoFile(const std::string& name) { return writeFile(MUtils::getLocalPhotoPath(name)); }
    std::string writeMaskFile(const std::string& name) { return writeFile(MUtils::getMaskPath(name)); }
    std::string writeFile(const std::string& path) {
        engine::FileUtils::getInstance().writeStringToFile("png", path);
        return path;
    }
    static bool exists(const std::string& path) { return engine::FileUtils::getInstance().isFileExist(path); }

    // Saves an entry as a store file of an older run would hold it, then restarts.
    void saveStringAndRestart(const std::string& key, const std::string& value) {
        store().setStringForKey(key, value);
        store().flush();
        restart();
    }

    engine::testing::TempFolder folder;
};

}  // namespace gametest
