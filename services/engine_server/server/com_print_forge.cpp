/*
 * Puts the class object and its instances on the bus and keeps the module's lock count in step
 * with what clients hold. A call to the class object makes an Instance, which passes its calls to
 * the implementation as UTF-16. Clients are told apart by the sender name of their messages, and
 * the same name finds their instances and server locks when the bus reports them gone. An instance
 * goes in two steps: Release takes it out of instances_ and gives back its lock, and DropReleased
 * destroys it later.
 */
#include "services/engine_server/server/com_print_forge.h"

#include <sdbus-c++/sdbus-c++.h>

#include "common/bus/service_interfaces.h"
#include "platform/utf8/utf8.h"
#include "print_forge_adaptor.h"

namespace Names = Common::Bus::PrintForge;

namespace {

constexpr char kUnknownObject[] = "org.freedesktop.DBus.Error.UnknownObject";

// Works only while a call is being handled; outside one there is no current message and the name
// is empty.
std::string SenderOf(const sdbus::IObject& object) {
    const sdbus::Message* message = object.getCurrentlyProcessedMessage();
    return message != nullptr ? message->getSender() : std::string();
}

}  // namespace

class ComPrintForgeClass::ClassObject
    : public sdbus::AdaptorInterfaces<org::vorla::PrintForge::IClassFactory_adaptor> {
public:
    ClassObject(sdbus::IConnection& connection, ComPrintForgeClass& owner)
        : AdaptorInterfaces(connection, Names::kObject), owner_(owner) {
        registerAdaptor();
    }
    ~ClassObject() { unregisterAdaptor(); }

private:
    sdbus::ObjectPath CreateInstance() override {
        return sdbus::ObjectPath(owner_.CreateInstance(SenderOf(getObject())));
    }
    void LockServer(const bool& lock) override { owner_.LockServer(SenderOf(getObject()), lock); }

    ComPrintForgeClass& owner_;
};

class ComPrintForgeClass::Instance
    : public sdbus::AdaptorInterfaces<org::vorla::PrintForge::IComPrintForge_adaptor> {
public:
    Instance(sdbus::IConnection& connection, const std::string& path, ComPrintForgeClass& owner,
             uint64_t number, std::string creator)
        : AdaptorInterfaces(connection, path),
          owner_(owner),
          number_(number),
          creator_(std::move(creator)) {
        registerAdaptor();
    }
    ~Instance() { unregisterAdaptor(); }

    const std::string& Creator() const noexcept { return creator_; }
    // The object stays registered on the bus until it is destroyed, so calls can still reach it;
    // the flag makes CheckAlive refuse them.
    void MarkReleased() noexcept { released_ = true; }

private:
    // A released object answers like one that is gone, until it is.
    void CheckAlive() const {
        if (released_)
            throw sdbus::Error(kUnknownObject, "The object was released");
    }
    int32_t PsToPDF(const std::string& context, const std::string& psFile) override {
        CheckAlive();
        return owner_.implementation_.PsToPDF(Platform::Utf8::Decode(context),
                                              Platform::Utf8::Decode(psFile));
    }
    int32_t ShowInfo(const std::string& message) override {
        CheckAlive();
        return owner_.implementation_.ShowInfo(Platform::Utf8::Decode(message));
    }
    void Release() override {
        CheckAlive();
        owner_.Release(number_);
    }

    ComPrintForgeClass& owner_;
    uint64_t number_;
    std::string creator_;
    bool released_ = false;
};

ComPrintForgeClass::ComPrintForgeClass(ModuleLock& module, IComPrintForge& implementation)
    : module_(module), implementation_(implementation) {}

ComPrintForgeClass::~ComPrintForgeClass() {
    Revoke();
}

void ComPrintForgeClass::Register(sdbus::IConnection& connection) {
    connection_ = &connection;
    classObject_ = std::make_unique<ClassObject>(connection, *this);

    // A client that leaves the bus frees what it held.
    busWatch_ = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    busWatch_->registerSignalHandler(
        "org.freedesktop.DBus", "NameOwnerChanged", [this](sdbus::Signal& signal) {
            std::string name, oldOwner, newOwner;
            signal >> name >> oldOwner >> newOwner;
            // The signal also tells of names that appear or change hands, and of well-known names.
            // An empty new owner means the name is gone, and only a unique name is its own owner:
            // a client that leaves gives (":1.42", ":1.42", ""). Creators and lock holders are
            // kept under that unique name.
            if (!oldOwner.empty() && newOwner.empty() && name == oldOwner)
                ClientLeft(name);
        });
    busWatch_->finishRegistration();
}

// The watch goes first, so that no departing client is handled during the teardown. One lock is
// given back for each entry of instances_ and for each counted server lock; objects in released_
// gave theirs back in Release. A second call, such as the destructor's, finds the containers empty
// and unlocks nothing.
void ComPrintForgeClass::Revoke() {
    busWatch_.reset();
    classObject_.reset();
    for (std::size_t i = 0; i < instances_.size(); ++i)
        module_.Unlock();
    instances_.clear();
    for (const auto& entry : serverLocks_) {
        for (int i = 0; i < entry.second; ++i)
            module_.Unlock();
    }
    serverLocks_.clear();
    released_.clear();
    connection_ = nullptr;
}

std::string ComPrintForgeClass::CreateInstance(const std::string& creator) {
    // This runs inside a call to the class object, not to an instance, so no destroyed object is
    // still executing.
    DropReleased();
    const uint64_t number = nextNumber_++;
    const std::string path = Names::kInstancePrefix + std::to_string(number);
    auto instance = std::make_unique<Instance>(*connection_, path, *this, number, creator);
    // Locked only after the instance is registered: if its constructor throws, the count is
    // unchanged.
    module_.Lock();
    instances_.emplace(number, std::move(instance));
    return path;
}

void ComPrintForgeClass::Release(uint64_t number) {
    auto found = instances_.find(number);
    if (found == instances_.end())
        return;
    found->second->MarkReleased();
    // The caller is usually a method of this very instance, so ownership moves to released_
    // instead of ending here. The pointer must be moved out before the entry is erased.
    released_.push_back(std::move(found->second));
    instances_.erase(found);
    module_.Unlock();
}

void ComPrintForgeClass::LockServer(const std::string& client, bool lock) {
    if (lock) {
        ++serverLocks_[client];
        module_.Lock();
        return;
    }
    // An unlock that no lock of the client's matches changes nothing.
    auto found = serverLocks_.find(client);
    if (found == serverLocks_.end())
        return;
    // The entry goes at zero, so a stored count is at least 1: after two locks and three unlocks,
    // the third finds no entry and leaves the module alone.
    if (--found->second == 0)
        serverLocks_.erase(found);
    module_.Unlock();
}

void ComPrintForgeClass::ClientLeft(const std::string& client) {
    DropReleased();
    // The numbers are collected first because Release erases from instances_, which would
    // invalidate the iterator of the loop.
    std::vector<uint64_t> owned;
    for (const auto& [number, instance] : instances_) {
        if (instance->Creator() == client)
            owned.push_back(number);
    }
    for (uint64_t number : owned)
        Release(number);
    auto locks = serverLocks_.find(client);
    if (locks != serverLocks_.end()) {
        const int count = locks->second;
        serverLocks_.erase(locks);
        for (int i = 0; i < count; ++i)
            module_.Unlock();
    }
}

void ComPrintForgeClass::DropReleased() {
    released_.clear();
}
