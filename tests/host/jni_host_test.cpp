// The bridge over real JNI: a JVM in this process runs the Java host class of host/java,
// either started by the library (JniHost::createJavaVM) or started here as a Java host
// would, loading the library with System.load so that JNI_OnLoad keeps the VM.
#include "toolkit/bridge/jni_host.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <fstream>

#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/testing/harness.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

class JniBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(harness.writableFolder());
        harness.runEmptyScene();
        cache = harness.writableFolder() + "cache";
        options = {"-Dorvane.cache=" + cache, "-Dorvane.pictures=" + harness.writableFolder() + "Pictures",
                   "-Dorvane.store=TestStore", "-Xrs"};
    }

    // A JVM can start once per process; a second start is refused.
    bool vmTaken() const { return toolkit::JniHost::javaVM() != nullptr; }

    std::string hostLog() const {
        std::ifstream in(cache + "/host.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    engine::testing::Harness harness;
    std::string cache;
    std::vector<std::string> options;
};

// What every JVM-backed test checks: a void call, a text call and a callback call whose
// reply comes back through Java_zx_utils_ZXUtils_cppcallback.
void expectTheThreeCalls(engine::testing::Harness& harness) {
    ZXUtils::setHost(nullptr);  // the default host: JNI
    ZXUtils::sendEMail("kid@example.com", "Hello", "A body", nullptr);

    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "TestStore");

    int calls = 0;
    int result = -1;
    std::string answer;
    ZXUtils::showMessageYesNo("Reset?", 506, [&](int r, const std::string& text) {
        ++calls;
        result = r;
        answer = text;
    });
    EXPECT_EQ(calls, 0);
    harness.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer, "N");
}

TEST_F(JniBridge, TheLibraryStartsAJvmAndTalksToTheJavaHost) {
    if (vmTaken()) GTEST_SKIP() << "a JVM runs in this process already";
    ASSERT_TRUE(toolkit::JniHost::createJavaVM(ORVANE_HOST_JAR, options));
    expectTheThreeCalls(harness);
    EXPECT_NE(hostLog().find("mail: kid@example.com|Hello|A body|\n"), std::string::npos) << hostLog();
    EXPECT_NE(hostLog().find("action 3: Reset?\n"), std::string::npos) << hostLog();

    // Texts cross intact, emoji and NUL included (action 114 echoes its key).
    std::string text = std::string("h\xc3\xa9llo \xf0\x9f\x98\x80 a\0b", 15);
    EXPECT_EQ(ZXUtils::getLocalizedString(text), text);
    // Malformed UTF-8 arrives as replacement characters, not as a crash.
    EXPECT_EQ(ZXUtils::getLocalizedString("a\xff"
                                          "b"),
              "a\xef\xbf\xbd"
              "b");

    EXPECT_EQ(ZXUtils::getTemporaryFolderPath(), cache + "/tmp/");
    // Reports sent from inside a call: the pretend video is watched at once.
    ZXUtils::start();
    EXPECT_TRUE(ZXUtils::playGetFreeRewardVideo("reward_gift_x2"));
    EXPECT_TRUE(ZXUtils::isGetFreeUnlocked("reward_gift_x2"));
    EXPECT_TRUE(harness.director()->isAnimating());
    EXPECT_FALSE(toolkit::JniHost().deviceLanguage().empty());

    EXPECT_FALSE(toolkit::JniHost::createJavaVM(ORVANE_HOST_JAR, options));
}

TEST_F(JniBridge, AJavaHostLoadsTheLibraryAndJniOnLoadKeepsTheVm) {
    if (vmTaken()) GTEST_SKIP() << "a JVM runs in this process already";
    std::vector<std::string> texts = {std::string("-Djava.class.path=") + ORVANE_HOST_JAR};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    for (auto& t : texts)
        vmOptions.push_back({const_cast<char*>(t.c_str()), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    ASSERT_EQ(toolkit::JniHost::javaVM(), nullptr);

    // What the Java host does: zx.utils.ZXUtils.loadLibrary(path) -> System.load.
    jclass cls = env->FindClass("zx/utils/ZXUtils");
    ASSERT_NE(cls, nullptr);
    jmethodID load = env->GetStaticMethodID(cls, "loadLibrary", "(Ljava/lang/String;)V");
    ASSERT_NE(load, nullptr);
    env->CallStaticVoidMethod(cls, load, env->NewStringUTF(ORVANE_LIBRARY));
    ASSERT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(toolkit::JniHost::javaVM(), vm);

    // The replies find the exported native entry by its name (nothing was registered).
    expectTheThreeCalls(harness);
    EXPECT_NE(hostLog().find("mail: kid@example.com|Hello|A body|\n"), std::string::npos) << hostLog();

    // Java itself reports: the generic event goes through the same entry.
    int raised = 0;
    harness.director()->getEventDispatcher()->addCustomEventListener("openPage",
                                                                     [&](engine::EventCustom*) { ++raised; });
    jmethodID report = env->GetStaticMethodID(cls, "cppcallback", "(ILjava/lang/String;I)V");
    ASSERT_NE(report, nullptr);
    env->CallStaticVoidMethod(cls, report, 0, env->NewStringUTF("openPage,shop"), HostAction::GenericEvent);
    EXPECT_EQ(raised, 1);
}

TEST_F(JniBridge, WithoutTheBridgeClassEveryCallDoesNothing) {
    if (vmTaken()) GTEST_SKIP() << "a JVM runs in this process already";
    ASSERT_TRUE(toolkit::JniHost::createJavaVM(harness.writableFolder() + "no-such.jar", options));
    ZXUtils::setHost(nullptr);
    int calls = 0;
    ZXUtils::showMessageYesNo("q", 1, [&](int, const std::string&) { ++calls; });
    ZXUtils::hideAds();
    EXPECT_EQ(ZXUtils::getPlatformStoreName(), "");
    harness.stepFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(harness.logContains("no class zx/utils/ZXUtils"));
}

}  // namespace
