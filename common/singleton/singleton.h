#pragma once

namespace Common {

// One instance per process of T: made on first use (thread-safely), destroyed at exit.
template <typename T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

    Singleton() = delete;
};

}  // namespace Common
