#pragma once
// The common table: the product's identity and store links, keyed
// "Google:" and a name. The values depend on the language (Chinese mail texts)
// and on the host (store name, package channel), both read when the table builds.

#include <functional>
#include <string>

#include "shell/config/config_data_template.h"

struct CommonTemplate {
    std::string Key;
    std::string Value;

    static void InitData();

    // What the table asks the host while building. Replaceable until the host
    // bridge is wired in (and by tests); an empty function restores the built-in
    // answer: no store name, and the package id unchanged.
    using StoreNameSource = std::function<std::string()>;
    using FullPackageNameSource = std::function<std::string(const std::string& packageId)>;
    static void setStoreNameSource(StoreNameSource source);
    static void setFullPackageNameSource(FullPackageNameSource source);
};
