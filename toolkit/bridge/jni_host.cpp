/*
 * Carries the library's three host calls and the language query into a Java class, and carries the
 * class's reports back to ZXUtils::onHostReport. A call gets the thread's environment, opens a
 * local reference frame, finds the class and then the method, converts the text, invokes Java and
 * turns a thrown exception into a plain failure. The process shares one VM pointer and one global
 * reference to the class, both filled in by JNI_OnLoad or createJavaVM; the first report can also
 * supply the class. Strings go through hand-written UTF-8 and UTF-16 converters, which replace
 * malformed input instead of failing.
 */
#include "toolkit/bridge/jni_host.h"

#include <atomic>
#include <mutex>

#include "engine/base/log.h"
#include "toolkit/bridge/zx_utils.h"

namespace toolkit {
namespace {

const char* kTag = "ZXUtils";
const char* kBridgeClass = "zx/utils/ZXUtils";

// Atomic because the thread that stores the VM need not be the one that later makes a call.
std::atomic<JavaVM*> s_vm{nullptr};
// The bridge class as the loader that loaded the library sees it: threads attached from
// C++ find only classes of the system class path by name.
std::mutex s_classMutex;
jclass s_bridgeClass = nullptr;

// The first class wins and later calls change nothing, so repeated reports cost only the lock. A
// global reference is needed because the `cls` passed in is a local one, which dies when the
// native method returns.
void keepBridgeClass(JNIEnv* env, jclass cls) {
    std::lock_guard<std::mutex> lock(s_classMutex);
    if (!s_bridgeClass && cls) s_bridgeClass = static_cast<jclass>(env->NewGlobalRef(cls));
}

// Detaches a thread that this file attached, when the thread ends.
struct AttachedThread {
    // Stays null on threads that Java owns or that created the VM, so the destructor leaves those
    // attached.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Returns true when an exception was pending. It has to run right after a call into Java, since
// most JNI functions may not be called while an exception is pending.
bool clearException(JNIEnv* env, const char* what, int action) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    engine::log(engine::LogPriority::Debug, kTag, "%s: the host threw for action %d", what, action);
    return true;
}

// Writes one code point as one to four bytes, the lead byte carrying the top bits. U+20AC takes
// the three-byte branch and gives e2 82 ac. Callers must have replaced surrogates already, as
// nothing here rejects them.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Malformed bytes become U+FFFD.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char b = s[i];
        // The defaults describe a failure: one replacement character and a step of one byte.
        // Decoding then resumes at the very next byte, so a valid character after a broken
        // sequence is not swallowed.
        uint32_t c = 0xfffd;
        std::size_t length = 1;
        if (b < 0x80) {
            c = b;
        } else {
            // The lead byte gives the sequence length; 0 marks a stray continuation byte or an
            // impossible lead. The test against n keeps the loop below from reading past the end
            // of a truncated text.
            std::size_t need = (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
            if (need && i + need <= n) {
                // Keeps only the payload bits of the lead byte: for need 3 the mask is 0xff >> 4 =
                // 0x0f.
                uint32_t v = b & (0xff >> (need + 1));
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    if ((s[i + k] & 0xc0) != 0x80) {
                        ok = false;
                        break;
                    }
                    v = (v << 6) | (s[i + k] & 0x3f);
                }
                // The smallest value that needs each length, indexed by length, to refuse overlong
                // forms. The bytes c0 80 decode to 0, below 0x80, so each of the two becomes
                // U+FFFD.
                static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
                if (ok && v >= kMin[need] && v <= 0x10ffff && !(v >= 0xd800 && v <= 0xdfff)) {
                    c = v;
                    length = need;
                }
            }
        }
        i += length;
        if (c >= 0x10000) {
            // Above U+FFFF a surrogate pair is needed. U+1F600 leaves 0xf600, whose top bits 0x3d
            // give d83d and whose low ten bits 0x200 give de00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xd800 + (c >> 10));
            out += static_cast<char16_t>(0xdc00 + (c & 0x3ff));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const jchar* s, std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        // A high surrogate counts only with a low one right after it; the pair d83d de00 gives
        // 0x10000 + 0xf400 + 0x200 = U+1F600. The extra ++i skips the second half, which would
        // otherwise be read again as unpaired.
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < n && s[i + 1] >= 0xdc00 && s[i + 1] <= 0xdfff) {
            c = 0x10000 + ((c - 0xd800) << 10) + (s[i + 1] - 0xdc00);
            ++i;
        } else if (c >= 0xd800 && c <= 0xdfff) {
            c = 0xfffd;
        }
        appendUtf8(out, c);
    }
    return out;
}

// A local reference frame around one call into Java, so attached threads do not pile up references.
class LocalFrame {
  public:
    explicit LocalFrame(JNIEnv* env) : _env(env), _pushed(env->PushLocalFrame(8) == 0) {}
    ~LocalFrame() {
        // Frees the class, string and answer references made since the push. Null means no
        // reference survives the frame, so an answer must be turned into a std::string before the
        // frame goes out of scope.
        if (_pushed) _env->PopLocalFrame(nullptr);
    }
    bool ok() const { return _pushed; }

  private:
    JNIEnv* _env;
    bool _pushed;
};

// The signature must match the Java declaration exactly, return type included. A failed lookup
// leaves a Java error pending, which is cleared here so that callers need only test for null.
jmethodID findMethod(JNIEnv* env, jclass cls, const char* name, const char* signature, int action) {
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method) {
        env->ExceptionClear();
        engine::log(engine::LogPriority::Debug, kTag, "%s: no static method %s%s for action %d", name, name,
                    signature, action);
    }
    return method;
}

// Declared ahead because createJavaVM registers its address.
void JNICALL nativeReport(JNIEnv* env, jclass cls, jint result, jstring text, jint action);

}  // namespace

JavaVM* JniHost::javaVM() {
    return s_vm.load();
}

void JniHost::setJavaVM(JavaVM* vm) {
    s_vm.store(vm);
}

bool JniHost::createJavaVM(const std::string& classPath, const std::vector<std::string>& options) {
    if (javaVM()) {
        engine::log(engine::LogPriority::Debug, kTag, "createJavaVM: a JVM runs already");
        return false;
    }
    // The VM options only point into these strings, so the vector must be complete before c_str()
    // is taken and must live until JNI_CreateJavaVM returns.
    std::vector<std::string> texts = {"-Djava.class.path=" + classPath};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        vmOptions[i].optionString = const_cast<char*>(texts[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the JVM does not know makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK || !vm) {
        engine::log(engine::LogPriority::Debug, kTag, "createJavaVM: the JVM did not start (%d)",
                    static_cast<int>(rc));
        return false;
    }
    // Stored before the class lookup: from here on the VM counts as running, and another
    // createJavaVM is refused even if the class turns out to be missing.
    setJavaVM(vm);
    // The creating thread is attached already and stays so for the VM's life.
    jclass cls = env->FindClass(kBridgeClass);
    if (!cls) {
        env->ExceptionClear();
        engine::log(engine::LogPriority::Debug, kTag, "createJavaVM: class %s not on %s", kBridgeClass,
                    classPath.c_str());
        // Still true, because the VM itself did start. Later host calls look the class up again
        // and fail one by one.
        return true;
    }
    keepBridgeClass(env, cls);
    // The signature reads int, String, int, returning void, matching the result, text and action
    // of nativeReport. Registering binds the Java method straight to the function, with no need
    // for Java to load a library and find the exported name.
    static const JNINativeMethod kNatives[] = {
        {const_cast<char*>("cppcallback"), const_cast<char*>("(ILjava/lang/String;I)V"),
         reinterpret_cast<void*>(&nativeReport)},
    };
    if (env->RegisterNatives(cls, kNatives, 1) != 0) {
        env->ExceptionClear();
        engine::log(engine::LogPriority::Debug, kTag, "createJavaVM: could not register cppcallback");
    }
    // This thread stays attached with no Java caller to return to, so the local reference would
    // otherwise linger.
    env->DeleteLocalRef(cls);
    return true;
}

JNIEnv* JniHost::environment() {
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
        // Recorded only when the attach happened here; the thread-local destructor then detaches
        // the thread as it ends.
        t_attached.vm = vm;
    } else if (rc != JNI_OK) {
        return nullptr;
    }
    return env;
}

jclass JniHost::findBridgeClass(JNIEnv* env) {
    // Tried first, and enough on threads whose class loader knows the class. On failure the
    // pending error must be cleared before the kept class is used.
    jclass cls = env->FindClass(kBridgeClass);
    if (cls) return cls;
    env->ExceptionClear();
    std::lock_guard<std::mutex> lock(s_classMutex);
    // A fresh local reference, so callers can treat both results alike and let their frame free
    // it.
    return s_bridgeClass ? static_cast<jclass>(env->NewLocalRef(s_bridgeClass)) : nullptr;
}

// Passes an explicit length, so an embedded NUL does not cut the text. Characters outside the
// basic plane go over as surrogate pairs.
jstring JniHost::toJava(JNIEnv* env, const std::string& text) {
    std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string JniHost::fromJava(JNIEnv* env, jstring text) {
    if (!text) return "";
    // Counted in UTF-16 units and checked before any copying: 1048576 units pass, one more is
    // refused.
    jsize length = env->GetStringLength(text);
    if (static_cast<std::size_t>(length) > kMaxHostTextLength) {
        engine::log(engine::LogPriority::Debug, kTag, "fromJava: refused a host text of %d characters",
                    static_cast<int>(length));
        return "";
    }
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) return "";
    std::string result = utf16ToUtf8(units, static_cast<std::size_t>(length));
    // Must follow each successful GetStringChars, which may have pinned or copied the characters;
    // the result no longer depends on them.
    env->ReleaseStringChars(text, units);
    return result;
}

bool JniHost::actionVoid(int action, const std::string& text) {
    JNIEnv* env = environment();
    if (!env) {
        engine::log(engine::LogPriority::Debug, kTag, "callaction_void: no JVM for action %d", action);
        return false;
    }
    LocalFrame frame(env);
    jclass cls = findBridgeClass(env);
    if (!cls) {
        engine::log(engine::LogPriority::Debug, kTag, "callaction_void: no class %s", kBridgeClass);
        return false;
    }
    jmethodID method = findMethod(env, cls, "cpp_actionvoid", "(ILjava/lang/String;)V", action);
    if (!method) return false;
    // Runs the Java method on this thread, and it may report back through nativeReport before
    // returning. That works because findBridgeClass has already released s_classMutex, which is
    // not recursive and which keepBridgeClass locks again.
    env->CallStaticVoidMethod(cls, method, static_cast<jint>(action), toJava(env, text));
    return !clearException(env, "callaction_void", action);
}

// True means only that the Java method returned without throwing, not that an answer has come or
// will come.
bool JniHost::actionVoidCallback(int action, int value, const std::string& text) {
    JNIEnv* env = environment();
    if (!env) {
        engine::log(engine::LogPriority::Debug, kTag, "callaction_void_callback: no JVM for action %d",
                    action);
        return false;
    }
    LocalFrame frame(env);
    jclass cls = findBridgeClass(env);
    if (!cls) {
        engine::log(engine::LogPriority::Debug, kTag, "callaction_void_callback: no class %s", kBridgeClass);
        return false;
    }
    jmethodID method = findMethod(env, cls, "cpp_actionvoid_callback", "(IILjava/lang/String;)V", action);
    if (!method) return false;
    env->CallStaticVoidMethod(cls, method, static_cast<jint>(action), static_cast<jint>(value),
                              toJava(env, text));
    return !clearException(env, "callaction_void_callback", action);
}

std::string JniHost::actionReturnString(int action, const std::string& text) {
    JNIEnv* env = environment();
    if (!env) {
        engine::log(engine::LogPriority::Debug, kTag, "callaction_retstr: no JVM for action %d", action);
        return "";
    }
    LocalFrame frame(env);
    jclass cls = findBridgeClass(env);
    if (!cls) {
        engine::log(engine::LogPriority::Debug, kTag, "callaction_retstr: no class %s", kBridgeClass);
        return "";
    }
    jmethodID method =
        findMethod(env, cls, "cpp_action_retstring", "(ILjava/lang/String;)Ljava/lang/String;", action);
    if (!method) return "";
    auto answer = static_cast<jstring>(
        env->CallStaticObjectMethod(cls, method, static_cast<jint>(action), toJava(env, text)));
    // Checked before the answer is touched, since after a throw the returned reference means
    // nothing.
    if (clearException(env, "callaction_retstr", action)) return "";
    return fromJava(env, answer);
}

// Without a VM or class it gives "" and logs nothing, unlike the action calls. The 0 passed as
// action only fills the log lines.
std::string JniHost::deviceLanguage() {
    JNIEnv* env = environment();
    if (!env) return "";
    LocalFrame frame(env);
    jclass cls = findBridgeClass(env);
    if (!cls) return "";
    jmethodID method = findMethod(env, cls, "getDeviceLanguage", "()Ljava/lang/String;", 0);
    if (!method) return "";
    auto answer = static_cast<jstring>(env->CallStaticObjectMethod(cls, method));
    if (clearException(env, "deviceLanguage", 0)) return "";
    return fromJava(env, answer);
}

namespace {

// The entry for reports, whether bound by createJavaVM or reached by the exported name. Keeping
// the class here helps when JNI_OnLoad could not find it. A null text arrives as "".
void JNICALL nativeReport(JNIEnv* env, jclass cls, jint result, jstring text, jint action) {
    keepBridgeClass(env, cls);
    ZXUtils::onHostReport(static_cast<int>(result), JniHost::fromJava(env, text), static_cast<int>(action));
}

}  // namespace
}  // namespace toolkit

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    toolkit::JniHost::setJavaVM(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        // Here FindClass uses the loader of the class that loaded the library.
        if (jclass cls = env->FindClass("zx/utils/ZXUtils")) {
            toolkit::keepBridgeClass(env, cls);
            env->DeleteLocalRef(cls);
        } else {
            // A missing class does not stop the library from loading, but the error must not stay
            // pending when control goes back to Java.
            env->ExceptionClear();
        }
    }
    return JNI_VERSION_1_6;
}

// The name follows the JNI scheme for the native method cppcallback of zx.utils.ZXUtils, so
// renaming the class, package or method in Java breaks the link unless this changes too.
JNIEXPORT void JNICALL Java_zx_utils_ZXUtils_cppcallback(JNIEnv* env, jclass cls, jint result, jstring text,
                                                         jint action) {
    toolkit::nativeReport(env, cls, result, text, action);
}
}
