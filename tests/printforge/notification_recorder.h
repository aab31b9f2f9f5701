/*
 * Claims the notification name on the session bus and serves Notify from the event loop that
 * sdbus-c++ runs on its own thread, while the test reads from another. The handler appends each
 * call to a list under a mutex and wakes whoever waits, so a test waits for the count it expects
 * and then takes a copy of the list. The name must be free on the bus when a recorder is
 * constructed.
 */
#pragma once

// A notification server of the test's own on the session bus: it answers Notify as a desktop's
// server would and keeps every call.

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Notification {
    std::string application;
    uint32_t replaces = 0;
    std::string icon;
    std::string summary;
    std::string body;
    int32_t timeout = 0;
    uint32_t id = 0;
};

class NotificationRecorder {
public:
    NotificationRecorder() {
        connection_ = sdbus::createSessionBusConnection("org.freedesktop.Notifications");
        object_ = sdbus::createObject(*connection_, "/org/freedesktop/Notifications");
        object_->registerMethod("Notify")
            .onInterface("org.freedesktop.Notifications")
            .implementedAs([this](const std::string& application, const uint32_t& replaces,
                                  const std::string& icon, const std::string& summary,
                                  const std::string& body, const std::vector<std::string>&,
                                  const std::map<std::string, sdbus::Variant>&,
                                  const int32_t& timeout) -> uint32_t {
                std::lock_guard<std::mutex> lock(mutex_);
                // Zero in `replaces` asks for a new notification, so ids start at 1; calls with
                // replaces 0, 1, 0 get ids 1, 1, 2.
                const uint32_t id = replaces != 0 ? replaces : ++lastId_;
                calls_.push_back({application, replaces, icon, summary, body, timeout, id});
                changed_.notify_all();
                return id;
            });
        object_->registerMethod("GetCapabilities")
            .onInterface("org.freedesktop.Notifications")
            .implementedAs([]() { return std::vector<std::string>{"body"}; });
        object_->finishRegistration();
        connection_->enterEventLoopAsync();
    }
    // The loop stops first, so no handler can touch the list or mutex while they are destroyed.
    // Giving the name back lets a later recorder in this process claim it.
    ~NotificationRecorder() {
        connection_->leaveEventLoop();
        object_.reset();
        connection_->releaseName("org.freedesktop.Notifications");
    }

    std::vector<Notification> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<std::string> Bodies() {
        std::vector<std::string> bodies;
        for (const Notification& call : Calls())
            bodies.push_back(call.body);
        return bodies;
    }
    // Waits until `count` calls came, at most a while; answers whether they did.
    bool WaitFor(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Calls that came before the wait count too, and more than `count` also satisfies it.
        return changed_.wait_for(lock, limit, [&] { return calls_.size() >= count; });
    }

private:
    std::unique_ptr<sdbus::IConnection> connection_;
    std::unique_ptr<sdbus::IObject> object_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Notification> calls_;
    uint32_t lastId_ = 0;
};
