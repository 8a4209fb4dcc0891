#pragma once
// A configuration table: rows keyed by text, built on first look-up and rebuilt
// after the language changes.
//
// The row type T supplies `static void InitData()`, which every look-up calls
// first. InitData starts with `beginBuild()`; when that returns true it inserts
// its rows in their fixed order with `insert()`, the first row of a key winning.
// The statics live in a function-local object, so a table is usable from any
// static initialiser of the library. GL thread only.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/config/config_language_setting.h"

template <class T>
class ConfigDataTemplate {
  public:
    // The row of the key, or null. Inserts nothing.
    static const T* Tem(const std::string& key) {
        T::InitData();
        auto& data = state().mapdata;
        auto it = data.find(key);
        return it == data.end() ? nullptr : it->second.get();
    }

    // The rows whose key, followed by a colon, begins with the prefix, in key order;
    // ":" is appended to a prefix that does not end with one. The list is the
    // table's own buffer: it stays valid until the next Lis of this table.
    static const std::vector<const T*>& Lis(const std::string& prefix) {
        T::InitData();
        State& s = state();
        s.arr.clear();
        if (prefix.empty()) return s.arr;
        std::string head = prefix.back() == ':' ? prefix : prefix + ":";
        std::string stem = head.substr(0, head.size() - 1);
        // Every candidate begins with the stem, and keys sort by their text, so the
        // candidates are one run.
        for (auto it = s.mapdata.lower_bound(stem); it != s.mapdata.end(); ++it) {
            if (it->first.compare(0, stem.size(), stem) != 0) break;
            if ((it->first + ":").compare(0, head.size(), head) == 0) s.arr.push_back(it->second.get());
        }
        return s.arr;
    }

    static bool Has(const std::string& key) { return Tem(key) != nullptr; }

    // Number of rows, after building.
    static std::size_t size() {
        T::InitData();
        return state().mapdata.size();
    }

    // The rebuild rule's first steps: true when the rows must be built now, in
    // which case the old rows are already gone and the table is marked built
    // for the current language.
    static bool beginBuild() {
        State& s = state();
        std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (language != s.lastLoadLanguage) s.isInstance = false;
        if (s.isInstance) return false;
        s.arr.clear();
        s.mapdata.clear();
        s.lastLoadLanguage = language;
        s.isInstance = true;
        return true;
    }

    // Adds a row under its Key; a key already present keeps its earlier row.
    static void insert(std::unique_ptr<T> row) {
        std::string key = row->Key;
        state().mapdata.emplace(std::move(key), std::move(row));
    }

    // Back to the state at process start: no rows, built for no language.
    static void reset() {
        State& s = state();
        s.arr.clear();
        s.mapdata.clear();
        s.isInstance = false;
        s.lastLoadLanguage = "None";
    }

  private:
    struct State {
        std::map<std::string, std::unique_ptr<T>> mapdata;
        std::vector<const T*> arr;  // points into mapdata
        bool isInstance = false;
        std::string lastLoadLanguage = "None";
    };
    static State& state() {
        static State s;
        return s;
    }
};
