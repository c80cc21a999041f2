#pragma once
// The events of a table: each kind of event has any number of listeners, called in the
// order they subscribed. A listener stays until its Subscription ends, its context object
// is destroyed or the table is gone, whichever comes first. A listener may subscribe or
// end listeners (itself included) while the event runs: one that ended is not called any
// more, one that subscribed is called from the next time on. An exception from a listener
// (db::Abort from a "before" event) stops the event and goes to whoever caused it.
//
// The table's own handler: assigning to the event (table.beforePost = f) sets one listener
// that a later assignment replaces and nullptr removes; subscribers are not touched by it.
// Raising an event with nobody listening costs one test.

#include <QObject>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// Ends a listening when it ends (or when reset() is called). Movable, not copyable.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }
    bool isActive() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

template <class... Args>
class TableEvent {
public:
    using Handler = std::function<void(Args...)>;

    TableEvent() : state_(std::make_shared<State>()) {}
    TableEvent(const TableEvent&) = delete;
    TableEvent& operator=(const TableEvent&) = delete;

    // A listener until the returned Subscription ends.
    [[nodiscard]] Subscription subscribe(Handler handler) {
        const std::uint64_t id = add(std::move(handler));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                s->remove(id);
        });
    }

    // A listener until context is destroyed (as a Qt connection ends with its receiver).
    void subscribe(QObject* context, Handler handler) {
        const std::uint64_t id = add(std::move(handler));
        std::weak_ptr<State> weak = state_;
        QObject::connect(context, &QObject::destroyed, [weak, id] {
            if (auto s = weak.lock())
                s->remove(id);
        });
    }

    // The table's own handler (see above).
    TableEvent& operator=(Handler handler) {
        if (!handler)
            return *this = nullptr;
        for (auto& e : state_->entries)
            if (e->id == ownId_ && e->fn) {
                e = std::make_shared<Entry>(Entry{ownId_, std::move(handler)});
                return *this;
            }
        ownId_ = add(std::move(handler));
        return *this;
    }
    TableEvent& operator=(std::nullptr_t) {
        if (ownId_)
            state_->remove(std::exchange(ownId_, 0));
        return *this;
    }

    bool hasListeners() const { return state_->live > 0; }
    explicit operator bool() const { return hasListeners(); }
    int listenerCount() const { return state_->live; }

    // Calls every listener (the test for none is kept inline: most events have none).
    Q_ALWAYS_INLINE void operator()(Args... args) const {
        if (state_->live != 0)
            run(args...);
    }

private:
    void run(Args... args) const {
        // The table, and this event with it, may be destroyed by a listener.
        const std::shared_ptr<State> keep = state_;
        ++keep->running;
        struct Done {
            State& s;
            ~Done() {
                if (--s.running == 0)
                    s.compact();
            }
        } done{*keep};
        const std::size_t n = keep->entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::shared_ptr<Entry> e = keep->entries[i];
            if (e->fn)
                e->fn(args...);
        }
    }

    struct Entry {
        std::uint64_t id;
        Handler fn;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t nextId = 1;
        int live = 0;
        int running = 0;
        void remove(std::uint64_t id) {
            for (auto& e : entries)
                if (e->id == id && e->fn) {
                    // Entries stay in place while the event runs (it walks them by index).
                    e = std::make_shared<Entry>(Entry{id, nullptr});
                    --live;
                }
            if (running == 0)
                compact();
        }
        void compact() {
            std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return !e->fn; });
        }
    };

    std::uint64_t add(Handler handler) {
        const std::uint64_t id = state_->nextId++;
        state_->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(handler)}));
        ++state_->live;
        return id;
    }

    std::shared_ptr<State> state_;
    std::uint64_t ownId_ = 0;
};

}  // namespace db
