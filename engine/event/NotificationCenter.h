#pragma once
// Named notifications: observers register (target, handler, name); posting a name calls every
// handler registered under it with an optional object pointer. Nodes remove their registrations
// automatically when destroyed; other targets call removeAllObservers themselves.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref*)>;
    static NotificationCenter* getInstance();

    void addObserver(const void* target, Handler handler, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(const void* target, const std::string& name) const;
    size_t observerCount() const;
    // Names posted so far, oldest first (bounded; for tests and the headless driver).
    const std::vector<std::string>& postedHistory() const { return history_; }
    void clearHistory() { history_.clear(); }

private:
    struct Observer {
        const void* target;
        Handler handler;
        std::string name;
        unsigned long id;
        bool removed = false;
    };
    std::vector<Observer*> observers_;
    std::vector<std::string> history_;
    unsigned long nextId_ = 0;
    int posting_ = 0;
    void compact();
};

}  // namespace eng
