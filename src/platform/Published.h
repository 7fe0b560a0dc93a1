#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Keeps a subscription alive; destroying or resetting it stops the deliveries.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto c = std::exchange(cancel_, nullptr))
            c();
    }
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// A published field: every assignment (an equal value included) notifies each
// subscriber synchronously, in subscription order, after the value is stored.
// Subscribers may subscribe, unsubscribe or assign again from inside a notification.
template <class T> class Published {
public:
    explicit Published(T initial = T{}) : value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& value() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    Published& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    void set(T newValue) {
        value_ = std::move(newValue);
        // Iterate over a snapshot so that changes to the subscriber list take effect next time.
        const auto snapshot = slots_;
        for (const auto& slot : snapshot) {
            if (slot->active)
                slot->callback(value_);
        }
        std::erase_if(slots_, [](const auto& s) { return !s->active; });
    }

    // Future values only.
    [[nodiscard]] Subscription subscribe(std::function<void(const T&)> callback) {
        // Cancelled subscriptions also go here, not only when a value is assigned: a field that
        // is seldom assigned but subscribed to anew by every match's views would keep them all.
        std::erase_if(slots_, [](const auto& s) { return !s->active; });
        auto slot = std::make_shared<Slot>(Slot{std::move(callback), true});
        slots_.push_back(slot);
        std::weak_ptr<Slot> weak = slot;
        return Subscription([weak] {
            if (auto s = weak.lock())
                s->active = false;
        });
    }

    // The current value first, then every future one.
    [[nodiscard]] Subscription observe(std::function<void(const T&)> callback) {
        callback(value_);
        return subscribe(std::move(callback));
    }

    // Subscriptions held, cancelled ones included until they are dropped (for leak checks).
    std::size_t subscriberCount() const { return slots_.size(); }

private:
    struct Slot {
        std::function<void(const T&)> callback;
        bool active;
    };

    T value_;
    std::vector<std::shared_ptr<Slot>> slots_;
};

} // namespace platform
