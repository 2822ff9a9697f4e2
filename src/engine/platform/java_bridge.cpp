/*
 * Keeps a table of host functions keyed by class path, name and signature, and runs them on
 * request. The public calls share one lookup, call(); the boolean and int ones then check the type
 * tag of what came back. A missing method yields a Void value, which fails that check and so
 * becomes false or 0.
 */
#include "engine/platform/java_bridge.h"

#include "engine/base/log.h"

namespace eng {

JavaBridge& JavaBridge::getInstance() {
    static JavaBridge bridge;
    return bridge;
}

void JavaBridge::registerStaticMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature, Method method) {
    // Registering the same three strings again replaces the earlier method.
    methods_[{classPath, name, signature}] = std::move(method);
}

void JavaBridge::unregisterAll() {
    methods_.clear();
}

bool JavaBridge::hasStaticMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature) const {
    return methods_.count({classPath, name, signature}) != 0;
}

JavaValue JavaBridge::call(const std::string& classPath, const std::string& name,
                           const std::string& signature, const std::vector<JavaValue>& args) {
    // The signature is part of the key, so a method registered as "()V" is not found by a call
    // that asks for "()Z".
    auto it = methods_.find({classPath, name, signature});
    if (it == methods_.end()) {
        log::warning("java bridge: no static method " + classPath + "." + name + signature);
        return {};
    }
    return it->second(args);
}

void JavaBridge::callStaticVoidMethod(const std::string& classPath, const std::string& name,
                                      const std::string& signature,
                                      const std::vector<JavaValue>& args) {
    call(classPath, name, signature, args);
}

bool JavaBridge::callStaticBooleanMethod(const std::string& classPath, const std::string& name,
                                         const std::string& signature,
                                         const std::vector<JavaValue>& args) {
    JavaValue v = call(classPath, name, signature, args);
    // Nothing is converted: a method that answers ofInt(1) counts as false here.
    return v.type == JavaValue::Type::Bool && v.b;
}

int JavaBridge::callStaticIntMethod(const std::string& classPath, const std::string& name,
                                    const std::string& signature,
                                    const std::vector<JavaValue>& args) {
    JavaValue v = call(classPath, name, signature, args);
    return v.type == JavaValue::Type::Int ? v.i : 0;
}

}  // namespace eng
