/*
 * Fills the common table with the product's identity, its store links and its mail texts. InitData
 * reads the current language name and asks two replaceable host functions for the store name and
 * the full package id, then fixes the answers in the rows. A source set after that has no effect
 * until the table builds again, on a reset or a change of language name.
 */
#include "shell/config/common_template.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

const char* const kAppId = "orvane_prom_salon";
const char* const kPackageId = "com.orvane.promsalon";
// The package id is spelled out again here, so it has to change together with kPackageId.
const char* const kStorePage = "https://play.google.com/store/apps/details?id=com.orvane.promsalon";
// Stores that take no link to another store's page.
const char* const kPlaceholderPage = "https://www.orvane.example/";
const char* const kPlaceholderStore = "Huawei_Hiapp";
const char* const kPlaceholderStoreChinese = "huaweicn";

// The caller appends the host's feedback text after the closing " V".
const char* const kFeedback = "hello@orvane.example|Prom Salon feedback V";
const char* const kFeedbackChinese = "hello@orvane.example|舞会沙龙 意见反馈 V";
// No recipient | subject | body with the store page for "%s" |
const char* const kShare = "|My prom look!|Look at my prom look! Come and style yours too: %s|";
const char* const kShareChinese = "|我的舞会造型！|快来看看我的舞会造型！你也来打扮一下吧：%s|";

// A function-local static is constructed on the first call, so a source can be set even while
// other files are still running their static initialisers.
CommonTemplate::StoreNameSource& storeNameSource() {
    static CommonTemplate::StoreNameSource source;
    return source;
}

CommonTemplate::FullPackageNameSource& fullPackageNameSource() {
    static CommonTemplate::FullPackageNameSource source;
    return source;
}

std::string storeName() {
    const auto& source = storeNameSource();
    return source ? source() : std::string();
}

// Only the short market link passes through this; the long link is a fixed text whatever the host
// answers.
std::string fullPackageName(const std::string& packageId) {
    const auto& source = fullPackageNameSource();
    return source ? source(packageId) : packageId;
}

// The match is exact and depends on the language: in English "Huawei_Hiapp" gives the placeholder
// page, while the empty name of an unset source gives the store page.
std::string storePageAddress(bool chinese) {
    const char* placeholderStore = chinese ? kPlaceholderStoreChinese : kPlaceholderStore;
    return storeName() == placeholderStore ? kPlaceholderPage : kStorePage;
}

}  // namespace

void CommonTemplate::InitData() {
    if (!ConfigDataTemplate<CommonTemplate>::beginBuild()) return;
    // Any other name, "Default" included, takes the English mail texts.
    bool chinese = ConfigLanguageSetting::instance()->getCurLanguageName() == "Chinese";
    const std::pair<const char*, std::string> rows[] = {
        {"Google:THIS_APP_ID", kAppId},
        {"Google:THIS_APP_STORE_URL", "market://details?id=" + fullPackageName(kPackageId)},
        {"Google:THIS_APP_STORE_URL_LONG", storePageAddress(chinese)},
        {"Google:EMAIL_FEEDBACK", chinese ? kFeedbackChinese : kFeedback},
        {"Google:EMAIL_SHARE", chinese ? kShareChinese : kShare},
    };
    for (const auto& [key, value] : rows) {
        auto row = std::make_unique<CommonTemplate>();
        row->Key = key;
        row->Value = value;
        ConfigDataTemplate<CommonTemplate>::insert(std::move(row));
    }
}

void CommonTemplate::setStoreNameSource(StoreNameSource source) {
    storeNameSource() = std::move(source);
}

void CommonTemplate::setFullPackageNameSource(FullPackageNameSource source) {
    fullPackageNameSource() = std::move(source);
}
