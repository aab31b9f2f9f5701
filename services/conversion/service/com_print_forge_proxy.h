#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sdbus {
class IConnection;
}

// One instance of the engine server, made through its class object on the user's session bus
// (the bus starts the server when it is activatable and not running) and released when this
// object goes. Used on one thread.
class ComPrintForgeProxy {
public:
    ComPrintForgeProxy();
    ~ComPrintForgeProxy();
    ComPrintForgeProxy(const ComPrintForgeProxy&) = delete;
    ComPrintForgeProxy& operator=(const ComPrintForgeProxy&) = delete;

    // One try at an instance; false leaves none, with the bus's reason in LastError.
    bool Create();
    bool HasEngine() const noexcept { return !instance_.empty(); }
    // The engine's answer; a bus failure is E_FAIL with its reason in LastError.
    int32_t PsToPDF(const std::string& context, const std::string& psFile);
    // Gives the instance back; nothing without one.
    void Release();
    const std::string& LastError() const noexcept { return lastError_; }
    // The bus connection of the engine server that made the instance; empty without one.
    const std::string& Owner() const noexcept { return owner_; }

private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::string instance_;
    std::string owner_;
    std::string lastError_;
};
