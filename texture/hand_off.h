#pragma once
// One result made on the start-up's second thread and handed to the first:
// announced, then begun and delivered by the maker, taken once (or given up)
// by the user. Both the font and each picture pass through one of these.
// T is an owning handle (a unique_ptr): whatever nobody takes is freed.
#include <condition_variable>
#include <mutex>
#include <utility>

template <typename T>
class HandOff {
public:
    // What Take does with a result the maker has not begun yet.
    enum class IfNotBegun {
        Wait,        // the maker will reach it: wait
        TakeNothing  // make it yourself; the maker then passes it by
    };

    // The user's side, before the maker's thread starts: a result will come.
    void Expect()
    {
        std::lock_guard<std::mutex> guard(lock_);
        state_ = State::Expected;
        value_ = T{};
    }

    // The maker's side: true when the result is still wanted, and from now
    // on being made; false when it was given up or taken as nothing.
    bool Begin()
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (state_ != State::Expected) {
            return false;
        }
        state_ = State::Making;
        making_ = true;
        return true;
    }

    // The maker's side: hands the result over; false when it was given up
    // meanwhile, and then freed here, on the maker's thread.
    bool Deliver(T value)
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            making_ = false;
            if (state_ != State::Making) {
                return false;  // given up: value is freed as it goes out of scope
            }
            value_ = std::move(value);
            state_ = State::Ready;
        }
        ready_.notify_all();
        return true;
    }

    // The user's side: the result, waiting while it is being made; empty when
    // nothing was announced, it was taken or given up already, the maker
    // could not make it, or (TakeNothing) the maker has not begun on it.
    T Take(IfNotBegun notBegun)
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (state_ == State::Expected && notBegun == IfNotBegun::TakeNothing) {
            state_ = State::Closed;
            return T{};
        }
        if (state_ == State::Idle || state_ == State::Closed) {
            return T{};
        }
        ready_.wait(guard, [this] { return state_ == State::Ready || state_ == State::Closed; });
        state_ = State::Closed;
        return std::move(value_);
    }

    // Gives the result up: one not begun never will be, one ready is freed,
    // one being made is freed by the maker when it delivers it.
    void Drop()
    {
        T unused;
        {
            std::lock_guard<std::mutex> guard(lock_);
            unused = std::move(value_);
            value_ = T{};
            state_ = State::Closed;
        }
        ready_.notify_all();
    }

    // Whether it can still be taken: announced, and neither taken nor given up.
    bool Open()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return state_ == State::Expected || state_ == State::Making || state_ == State::Ready;
    }

    // Whether it has been delivered and waits to be taken.
    bool Ready()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return state_ == State::Ready;
    }

    // Whether the maker is at work on it, given up or not (Drop does not
    // wait for it).
    bool Busy()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return making_;
    }

private:
    enum class State { Idle, Expected, Making, Ready, Closed };
    std::mutex lock_;
    std::condition_variable ready_;
    State state_ = State::Idle;
    bool making_ = false;  // between Begin and Deliver
    T value_{};
};
