#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/engine_server/server/class_registrar.h"
#include "services/engine_server/server/module_lock.h"

namespace sdbus {
class IConnection;
class IProxy;
}  // namespace sdbus

// What an instance of the engine's class does with its calls.
class IComPrintForge {
public:
    virtual ~IComPrintForge() = default;
    // Both answer an HRESULT.
    virtual int32_t PsToPDF(const std::u16string& context, const std::u16string& psFile) = 0;
    virtual int32_t ShowInfo(const std::u16string& message) = 0;
};

// The class `ComPrintForge` on the bus: its class object makes instances, each an object of its
// own that holds a module lock until it is released or its creator leaves the bus (as a dead
// client's objects are freed). Server locks are counted per client and freed the same way.
// Everything runs on the thread of the connection's loop.
class ComPrintForgeClass : public ClassRegistrar {
public:
    ComPrintForgeClass(ModuleLock& module, IComPrintForge& implementation);
    ~ComPrintForgeClass() override;

    void Register(sdbus::IConnection& connection) override;
    void Revoke() override;

    std::size_t InstanceCount() const noexcept { return instances_.size(); }

private:
    class ClassObject;
    class Instance;
    friend class ClassObject;
    friend class Instance;

    std::string CreateInstance(const std::string& creator);
    void Release(uint64_t number);
    void LockServer(const std::string& client, bool lock);
    void ClientLeft(const std::string& client);
    // Objects released from their own call are destroyed later, outside it.
    void DropReleased();

    ModuleLock& module_;
    IComPrintForge& implementation_;
    sdbus::IConnection* connection_ = nullptr;
    std::unique_ptr<ClassObject> classObject_;
    std::unique_ptr<sdbus::IProxy> busWatch_;
    std::map<uint64_t, std::unique_ptr<Instance>> instances_;
    std::vector<std::unique_ptr<Instance>> released_;
    std::map<std::string, int> serverLocks_;
    uint64_t nextNumber_ = 1;
};
