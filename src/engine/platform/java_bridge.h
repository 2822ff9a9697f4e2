#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace eng {

// A value passed to or returned from a static method on the host side.
struct JavaValue {
    enum class Type { Void, Bool, Int, String } type = Type::Void;
    bool b = false;
    int i = 0;
    std::string s;

    static JavaValue ofBool(bool v) { return {Type::Bool, v, 0, {}}; }
    static JavaValue ofInt(int v) { return {Type::Int, false, v, {}}; }
    static JavaValue ofString(std::string v) { return {Type::String, false, 0, std::move(v)}; }
};

// The bridge to the host app's static methods, addressed as on a phone by class path ("/"
// separators), method name and signature ("()V", "()Z", "()I", "(Ljava/lang/String;)Z"). On the
// desktop the host is ours: methods are registered here by whoever plays the host's part. A call
// of a method nobody registered is written to the log and does nothing: a boolean answers false,
// an int 0.
class JavaBridge {
  public:
    using Method = std::function<JavaValue(const std::vector<JavaValue>& args)>;

    static JavaBridge& getInstance();

    void registerStaticMethod(const std::string& classPath, const std::string& name,
                              const std::string& signature, Method method);
    void unregisterAll();
    bool hasStaticMethod(const std::string& classPath, const std::string& name,
                         const std::string& signature) const;

    void callStaticVoidMethod(const std::string& classPath, const std::string& name,
                              const std::string& signature = "()V",
                              const std::vector<JavaValue>& args = {});
    bool callStaticBooleanMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature = "()Z",
                                 const std::vector<JavaValue>& args = {});
    int callStaticIntMethod(const std::string& classPath, const std::string& name,
                            const std::string& signature = "()I",
                            const std::vector<JavaValue>& args = {});

  private:
    // Runs the method or logs that it is missing; the result's type is checked by the callers.
    JavaValue call(const std::string& classPath, const std::string& name,
                   const std::string& signature, const std::vector<JavaValue>& args);

    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

}  // namespace eng
